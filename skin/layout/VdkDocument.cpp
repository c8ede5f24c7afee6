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
    keys_.clear();
    slots_.clear();
    sections_.clear();
}

namespace {

// FNV-1a over the bytes of a lower-cased name.
size_t HashName(const std::string& key)
{
    uint32_t hash = 2166136261u;
    for (const char c : key)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

} // namespace

CVdkSection* CVdkDocument::FindSection(const std::string& name)
{
    if (slots_.empty())
        return nullptr;
    std::string key = name;
    VdkLowerCase(key);
    const size_t mask = slots_.size() - 1;
    for (size_t slot = HashName(key) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
        const size_t number = slots_[slot] - 1;
        if (keys_[number] == key)
            return &sections_[number];
    }
    return nullptr;
}

void CVdkDocument::IndexSection(size_t number)
{
    const size_t mask = slots_.size() - 1;
    size_t slot = HashName(keys_[number]) & mask;
    // A later section of the same name takes the earlier one's slot.
    while (slots_[slot] != 0 && keys_[slots_[slot] - 1] != keys_[number])
        slot = (slot + 1) & mask;
    slots_[slot] = static_cast<uint32_t>(number + 1);
}

void CVdkDocument::RebuildIndex(size_t slots)
{
    size_t size = 16;
    while (size < slots)
        size *= 2;
    slots_.assign(size, 0);
    for (size_t number = 0; number < keys_.size(); ++number)
        IndexSection(number);
}

const CVdkSection* CVdkDocument::FindSection(const std::string& name) const
{
    return const_cast<CVdkDocument*>(this)->FindSection(name);
}

CVdkSection* CVdkDocument::AddSection(std::string name)
{
    std::string key = name;
    VdkLowerCase(key);
    sections_.emplace_back(std::move(name));
    keys_.push_back(std::move(key));
    if (keys_.size() * 2 > slots_.size())
        RebuildIndex(keys_.size() * 4);
    else
        IndexSection(keys_.size() - 1);
    return &sections_.back();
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
    keys_.reserve(brackets);
    RebuildIndex(brackets * 2);
    for (const char* start = text; start < end;) {
        const void* found = std::memchr(start, '\n', static_cast<size_t>(end - start));
        const char* lineEnd = found ? static_cast<const char*>(found) : end;
        ParseLine(start, lineEnd, current);
        start = lineEnd + 1;
    }
    for (CVdkSection& section : sections_)
        section.FinishParsed();
}
