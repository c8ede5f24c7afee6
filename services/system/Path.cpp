#include "Path.h"

#include <windows.h>

#include <cstring>

CPath::CPath(const char* text, char separator) : separator_(separator)
{
    Parse(text);
}

CPath::CPath(const std::string& text, char separator) : separator_(separator)
{
    Parse(text.c_str());
}

void CPath::Parse(const char* text)
{
    components_.clear();
    text_.clear();
    rooted_ = false;
    unc_ = false;
    if (!text)
        return;
    if (text[0] == '\\' && text[1] == '\\') {
        unc_ = true;
        text += 2;
    } else if (text[0] == separator_) {
        rooted_ = true;
        ++text;
    }
    AddComponents(text);
}

void CPath::AddComponents(const char* text)
{
    const char* start = text;
    const char* p = text;
    while (*p) {
        if (*p != separator_) {
            // Lead and trail bytes of a multi-byte character are stepped
            // over together, so a trail byte equal to the separator is not
            // taken for one.
            p = CharNextA(p);
            continue;
        }
        // A run of separators: all but the last stay in the component, so
        // the text rebuilds unchanged.
        const char* last = p;
        while (last[1] == separator_)
            ++last;
        components_.emplace_back(start, last);
        start = p = last + 1;
    }
    if (p != start)
        components_.emplace_back(start, p);
}

void CPath::Append(const char* text)
{
    text_.clear();
    if (!text)
        return;
    // The appended text's own leading separators do not make an empty
    // first component.
    while (*text == separator_)
        ++text;
    AddComponents(text);
}

void CPath::AppendPath(const CPath& other)
{
    text_.clear();
    components_.insert(components_.end(), other.components_.begin(), other.components_.end());
}

void CPath::Clear()
{
    components_.clear();
    text_.clear();
}

int CPath::GetComponent(int index, std::string& out) const
{
    out.clear();
    if (index < 0 || index >= GetComponentCount())
        return -1;
    out = components_[index];
    return static_cast<int>(out.size() + 1);
}

int CPath::CopyComponent(int index, char* buffer, size_t bufferSize) const
{
    if (buffer && bufferSize > 1)
        buffer[0] = '\0';
    if (index < 0 || index >= GetComponentCount())
        return -1;
    const std::string& component = components_[index];
    const size_t needed = component.size() + 1;
    if (buffer && bufferSize >= needed)
        std::memcpy(buffer, component.c_str(), needed);
    return static_cast<int>(needed);
}

void CPath::Rebuild()
{
    text_.clear();
    if (rooted_)
        text_ += separator_;
    if (unc_)
        text_ += "\\\\";
    for (size_t i = 0; i < components_.size(); ++i) {
        if (i)
            text_ += separator_;
        text_ += components_[i];
    }
}

const StdString& CPath::GetFullPath()
{
    if (text_.empty())
        Rebuild();
    return text_;
}

int CPath::GetPath(std::string& out, bool trailing)
{
    out = GetFullPath();
    if (out.empty())
        return -1;
    if (trailing)
        out += separator_;
    return static_cast<int>(out.size() + 1);
}
