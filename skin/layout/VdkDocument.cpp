#include "VdkDocument.h"

#include <cstring>

void CVdkSection::SetValue(const std::string& key, const std::string& value)
{
    values_[key] = value;
}

const std::string* CVdkSection::Find(const std::string& key) const
{
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string CVdkSection::Get(const std::string& key) const
{
    const std::string* value = Find(key);
    return value ? *value : std::string();
}

bool CVdkSection::GetValue(const std::string& key, std::string& out) const
{
    const std::string* value = Find(key);
    if (!value)
        return false;
    out = *value;
    return true;
}

void CVdkDocument::Clear()
{
    index_.clear();
    sections_.clear();
}

CVdkSection* CVdkDocument::FindSection(const std::string& name)
{
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
}

const CVdkSection* CVdkDocument::FindSection(const std::string& name) const
{
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
}

CVdkSection* CVdkDocument::AddSection(const std::string& name)
{
    sections_.push_back(std::make_unique<CVdkSection>(name));
    CVdkSection* section = sections_.back().get();
    index_[name] = section;
    return section;
}

namespace {

// Cuts the line at a '#' outside quotes. A quote jumps to the next one of
// the same character; an unclosed quote keeps the rest of the line.
void CutComment(std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' || c == '\'' || c == '`') {
            const size_t close = line.find(c, i + 1);
            if (close == std::string::npos)
                return;
            i = close;
        } else if (c == '#') {
            line.resize(i);
            return;
        }
    }
}

} // namespace

void CVdkDocument::ParseLine(std::string& line, CVdkSection*& current)
{
    CutComment(line);
    VdkTrim(line);
    if (line.empty())
        return;

    // A bracketed name anywhere on the line makes it a section line, before
    // any other rule.
    const size_t open = line.find('[');
    const size_t close = open == std::string::npos ? open : line.find(']', open + 1);
    if (close != std::string::npos) {
        std::string name = line.substr(open + 1, close - open - 1);
        VdkTrim(name);
        if (!name.empty())
            current = AddSection(name);
        return;
    }

    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return;
    std::string key = line.substr(0, equals);
    VdkTrim(key);
    if (key.empty())
        return;
    VdkLowerCase(key);
    std::string value = line.substr(equals + 1);
    VdkTrim(value);
    VdkUnquote(value);
    if (!current)
        current = AddSection(std::string());
    // A key written again in other letter case finds the same entry, so one
    // lower-case key holds the newer value.
    current->SetValue(key, value);
}

void CVdkDocument::Parse(const char* text, size_t length)
{
    Clear();
    if (!text)
        return;
    CVdkSection* current = nullptr;
    std::string line;
    size_t start = 0;
    while (start < length) {
        const void* found = std::memchr(text + start, '\n', length - start);
        const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - text) : length;
        line.assign(text + start, end - start);
        ParseLine(line, current);
        start = end + 1;
    }
}
