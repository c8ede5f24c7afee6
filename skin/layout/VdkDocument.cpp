#include "VdkDocument.h"

#include <algorithm>
#include <cstring>

namespace {

bool KeyLess(const std::pair<std::string, std::string>& entry, const std::string& key)
{
    return VdkCompareNoCase(entry.first.c_str(), key.c_str()) < 0;
}

} // namespace

void CVdkSection::SetValue(const std::string& key, const std::string& value)
{
    auto it = std::lower_bound(values_.begin(), values_.end(), key, KeyLess);
    if (it != values_.end() && VdkCompareNoCase(it->first.c_str(), key.c_str()) == 0)
        it->second = value;
    else
        values_.emplace(it, key, value);
}

const std::string* CVdkSection::Find(const std::string& key) const
{
    auto it = std::lower_bound(values_.begin(), values_.end(), key, KeyLess);
    if (it == values_.end() || VdkCompareNoCase(it->first.c_str(), key.c_str()) != 0)
        return nullptr;
    return &it->second;
}

void CVdkSection::AppendParsed(std::string&& key, std::string&& value)
{
    if (values_.empty())
        values_.reserve(8); // the usual control section fits without growing
    values_.emplace_back(std::move(key), std::move(value));
}

void CVdkSection::FinishParsed()
{
    // Stable, so equal keys stay in text order; the last of each run wins.
    // Most sections hold a handful of keys: an insertion sort needs no
    // buffer for them.
    auto less = [](const auto& a, const auto& b) { return VdkCompareNoCase(a.first.c_str(), b.first.c_str()) < 0; };
    if (values_.size() <= 16) {
        for (size_t i = 1; i < values_.size(); ++i) {
            size_t j = i;
            while (j > 0 && less(values_[i], values_[j - 1]))
                --j;
            if (j != i)
                std::rotate(values_.begin() + static_cast<std::ptrdiff_t>(j),
                            values_.begin() + static_cast<std::ptrdiff_t>(i),
                            values_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    } else {
        std::stable_sort(values_.begin(), values_.end(), less);
    }
    auto out = values_.begin();
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        auto next = it + 1;
        if (next != values_.end() && VdkCompareNoCase(it->first.c_str(), next->first.c_str()) == 0)
            continue;
        if (out != it)
            *out = std::move(*it);
        ++out;
    }
    values_.erase(out, values_.end());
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
    std::string key = name;
    VdkLowerCase(key);
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : it->second;
}

const CVdkSection* CVdkDocument::FindSection(const std::string& name) const
{
    return const_cast<CVdkDocument*>(this)->FindSection(name);
}

CVdkSection* CVdkDocument::AddSection(std::string name)
{
    std::string key = name;
    VdkLowerCase(key);
    sections_.push_back(std::make_unique<CVdkSection>(std::move(name)));
    CVdkSection* section = sections_.back().get();
    index_.insert_or_assign(std::move(key), section);
    return section;
}

namespace {

// A piece of the text being parsed; the parser copies only the names, keys
// and values it keeps, never whole lines.
struct Span {
    const char* begin;
    const char* end;

    bool Empty() const { return begin == end; }
    std::string String() const { return std::string(begin, end); }
    const char* Find(char c) const
    {
        return Empty() ? nullptr : static_cast<const char*>(std::memchr(begin, c, static_cast<size_t>(end - begin)));
    }
    void Trim()
    {
        while (end > begin && VdkIsSpace(end[-1]))
            --end;
        while (begin < end && VdkIsSpace(*begin))
            ++begin;
    }
};

// Cuts the line at a '#' outside quotes. A quote jumps to the next one of
// the same character; an unclosed quote keeps the rest of the line.
void CutComment(Span& line)
{
    // Most lines hold no "#" at all: then there is nothing to cut and no
    // quote to follow.
    if (!line.Find('#'))
        return;
    for (const char* p = line.begin; p < line.end; ++p) {
        const char c = *p;
        if (c == '"' || c == '\'' || c == '`') {
            const char* close = Span{p + 1, line.end}.Find(c);
            if (!close)
                return;
            p = close;
        } else if (c == '#') {
            line.end = p;
            return;
        }
    }
}

// A value of two or more characters that starts and ends with the same one
// of " ' ` ~ loses those two characters (as VdkUnquote).
void Unquote(Span& value)
{
    if (value.end - value.begin < 2)
        return;
    const char first = *value.begin;
    if ((first == '"' || first == '\'' || first == '`' || first == '~') && value.end[-1] == first) {
        ++value.begin;
        --value.end;
    }
}

} // namespace

void CVdkDocument::ParseLine(const char* begin, const char* end, CVdkSection*& current)
{
    Span line{begin, end};
    CutComment(line);
    line.Trim();
    if (line.Empty())
        return;

    // A bracketed name anywhere on the line makes it a section line, before
    // any other rule.
    if (const char* open = line.Find('[')) {
        if (const char* close = Span{open + 1, line.end}.Find(']')) {
            Span name{open + 1, close};
            name.Trim();
            if (!name.Empty())
                current = AddSection(name.String());
            return;
        }
    }

    const char* equals = line.Find('=');
    if (!equals)
        return;
    Span key{line.begin, equals};
    key.Trim();
    if (key.Empty())
        return;
    Span value{equals + 1, line.end};
    value.Trim();
    Unquote(value);
    std::string keyText = key.String();
    VdkLowerCase(keyText);
    if (!current)
        current = AddSection(std::string());
    // A key written again in other letter case finds the same entry, so one
    // lower-case key holds the newer value (FinishParsed keeps the last).
    current->AppendParsed(std::move(keyText), value.String());
}

void CVdkDocument::Parse(const char* text, size_t length)
{
    Clear();
    if (!text)
        return;
    CVdkSection* current = nullptr;
    const char* const end = text + length;
    // Room for every "[" as a section: growing the index and the list step
    // by step costs more than the count.
    size_t brackets = 0;
    for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '[', static_cast<size_t>(end - p))));
         ++p)
        ++brackets;
    // At most one section per 16 bytes, so a text of brackets cannot make
    // the reservation outgrow the text.
    brackets = std::min(brackets, length / 16);
    sections_.reserve(brackets);
    index_.reserve(brackets);
    for (const char* start = text; start < end;) {
        const void* found = std::memchr(start, '\n', static_cast<size_t>(end - start));
        const char* lineEnd = found ? static_cast<const char*>(found) : end;
        ParseLine(start, lineEnd, current);
        start = lineEnd + 1;
    }
    for (const std::unique_ptr<CVdkSection>& section : sections_)
        section->FinishParsed();
}
