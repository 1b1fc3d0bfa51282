#pragma once
// The texts of media log lines, without their stamps and indentation.
#include <string>
#include <vector>

std::vector<std::string> TestiRigheLog(const std::string& log);

// A log line's text with its stamp in ms since the log began; -1 for a
// line that carries none (the dotted continuation of a list).
struct RigaLogDatata {
    long Ms = -1;
    std::string Testo;
};
std::vector<RigaLogDatata> RigheLogDatate(const std::string& log);
