#pragma once
// Files of our own put where the movie checks look for the media player
// control and the Windows Media codecs: a built file with a version
// resource and nothing else, or a file without one.
#include <string>
#include <vector>

class FilePosati {
public:
    FilePosati() = default;
    ~FilePosati() { Togli(); }
    FilePosati(const FilePosati&) = delete;
    FilePosati& operator=(const FilePosati&) = delete;

    // False where any of <percorsi> is there already: a real player or codec
    // of the prefix is never replaced, and the test then skips.
    static bool Liberi(const std::vector<std::string>& percorsi);
    // <sorgente> a file built with the tests, or "" for a file without a
    // version. A missing folder is made, and a file already there is never
    // replaced: the result is then False.
    bool Poni(const std::string& posto, const std::string& sorgente);
    // Removes every file placed and every folder made for them.
    void Togli();

private:
    std::vector<std::string> posti_;
    std::vector<std::string> cartelle_;
};
