/*
 * Splits a log on CRLF into lines, reading an optional seconds stamp before the first ":  " and
 * keeping only the text after it with leading tabs removed.
 */
#include "tests/support/LogText.h"

#include <cmath>
#include <cstdlib>

std::vector<RigaLogDatata> RigheLogDatate(const std::string& log) {
    std::vector<RigaLogDatata> righe;
    size_t i = 0;
    while (i < log.size()) {
        size_t fine = log.find("\r\n", i);
        if (fine == std::string::npos) fine = log.size();
        RigaLogDatata r;
        r.Testo = log.substr(i, fine - i);
        const size_t sep = r.Testo.find(":  ");
        if (sep != std::string::npos) {
            const std::string stampa = r.Testo.substr(0, sep);
            char* resto = nullptr;
            const double secondi = std::strtod(stampa.c_str(), &resto);
            // The stamp must parse whole, with only trailing spaces after it: "  1.234:  \tPlay"
            // gives 1234 ms and "Play". A stamp that fails to parse leaves -1, but the text is
            // still cut.
            if (resto != stampa.c_str() && stampa.find_first_not_of(' ', resto - stampa.c_str()) == std::string::npos)
                r.Ms = std::lround(secondi * 1000);
            r.Testo = r.Testo.substr(sep + 3);
        }
        r.Testo.erase(0, r.Testo.find_first_not_of('\t'));
        righe.push_back(std::move(r));
        // Past the last line this passes the end, so a trailing CRLF adds no empty line.
        i = fine + 2;
    }
    return righe;
}

std::vector<std::string> TestiRigheLog(const std::string& log) {
    std::vector<std::string> testi;
    for (RigaLogDatata& r : RigheLogDatate(log)) testi.push_back(std::move(r.Testo));
    return testi;
}
