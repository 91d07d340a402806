#include "system/pvs_arg_text.h"

#include "model/pvs_text_utils.h"

#include <QString>
#include <regex>

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

bool pvs_check_file_extension(const std::string& name, std::string& base, const std::string& extension,
                              std::string& message) {
    const bool isTemplate = extension == ".pvt";
    const std::string quoted = "\"" + extension + "\"";
    if (name.size() > extension.size()) {
        if (endsWith(name, extension)) {
            base = name.substr(0, name.size() - extension.size());
            return true;
        }
        message = (isTemplate ? "The PVS Template name requires the " : "The file name requires the ") +
                  quoted + " extension";
        return false;
    }
    message = (isTemplate ? "The PVS Template name with the " : "The file name with the ") + quoted +
              " extension removed must be longer then 0";
    return false;
}

std::vector<std::string> pvs_split_quoted_args(const char* text) {
    std::vector<std::string> out;
    if (!text) return out;
    static const std::regex kArg("((?:[^\\s\"]+)|(?:\"(?:\\\\\"|[^\"])*\"))");
    const std::string s(text);
    for (auto it = std::sregex_iterator(s.begin(), s.end(), kArg); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

std::string pvs_quote_if_blank(const std::string& text) {
    if (text.find(' ') != std::string::npos && text.find('"') == std::string::npos) return "\"" + text + "\"";
    return text;
}

std::string pvs_strip_quotes(const std::string& text) {
    if (text.empty() || text.front() != '"' || text.back() != '"') return text;
    if (text.size() == 1) return std::string();
    return text.substr(1, text.size() - 2);
}

std::string pvs_quoted_tail(const std::string& text) {
    size_t third = std::string::npos;
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' && ++seen == 3) {
            third = i;
            break;
        }
    }
    if (third == std::string::npos) return std::string();
    const size_t last = text.rfind('"');
    const QString tail = QString::fromStdString(text.substr(third, last - third + 1));
    return pvs_unquote_qstring(tail).toStdString();
}

std::vector<std::string> pvs_join_escaped_splits(const std::vector<std::string>& pieces,
                                                 const std::string& separator) {
    std::vector<std::string> out;
    std::string current;
    for (const std::string& piece : pieces) {
        current += piece;
        size_t backslashes = 0;
        for (auto it = piece.rbegin(); it != piece.rend() && *it == '\\'; ++it)
            ++backslashes;
        if (backslashes % 2 == 1) {
            current += separator;
            continue;
        }
        out.push_back(current);
        current.clear();
    }
    if (!current.empty()) out.push_back(current);
    return out;
}
