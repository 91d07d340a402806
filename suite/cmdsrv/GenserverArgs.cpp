// Word splitting of command-server requests.
#include "cmdsrv/genserver.h"

// Returns -1 on an unclosed quote, leaving in words those split before it.
int genserver_parse_args(const char* text, std::vector<std::string>* words) {
    if (!text || !words) return -1;
    words->clear();
    const char* p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p) return static_cast<int>(words->size());
        std::string word;
        if (*p == '"') {
            for (++p; *p != '"'; ++p) {
                if (!*p) return -1;
                // Any other backslash stays as it is: "a\b" keeps it.
                if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) ++p;
                word += *p;
            }
            ++p;
        } else {
            // Inside an unquoted word a quote is an ordinary character.
            while (*p && *p != ' ' && *p != '\t')
                word += *p++;
        }
        words->push_back(std::move(word));
    }
}
