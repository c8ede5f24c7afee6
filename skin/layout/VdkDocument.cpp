#include "VdkDocument.h"

#include <algorithm>
#include <cstring>
#include <tuple>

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
uint32_t HashName(const std::string& key)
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
    const uint32_t hash = HashName(key);
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask; slots_[slot].number != 0; slot = (slot + 1) & mask) {
        const size_t number = slots_[slot].number - 1;
        if (slots_[slot].hash == hash && keys_[number] == key)
            return &sections_[number];
    }
    return nullptr;
}

void CVdkDocument::BuildIndex()
{
    size_t size = 16;
    while (size < keys_.size() * 2)
        size *= 2;
    slots_.assign(size, IndexSlot{0, 0});
    const size_t mask = size - 1;
    for (size_t number = 0; number < keys_.size(); ++number) {
        const std::string& key = keys_[number];
        const uint32_t hash = HashName(key);
        size_t slot = hash & mask;
        // A later section of the same name takes the earlier one's slot.
        while (slots_[slot].number != 0 && (slots_[slot].hash != hash || keys_[slots_[slot].number - 1] != key))
            slot = (slot + 1) & mask;
        slots_[slot] = IndexSlot{static_cast<uint32_t>(number + 1), hash};
    }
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
// The caller looks for the '#' first: most lines hold none, and then there
// is nothing to cut and no quote to follow.
void CutComment(Span& line)
{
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

// The values of the section being parsed, in text order, until the next
// section line: the keys lower-cased one after another in one buffer (each
// ended by a NUL) and the values as pieces of the text, in arrays that keep
// their room from section to section. Take() then sorts numbers rather than
// strings and makes the section's array at its exact size, each string
// once.
class CVdkDocument::PendingValues {
public:
    void Add(const Span& key, const Span& value)
    {
        const size_t length = static_cast<size_t>(key.end - key.begin);
        if (lowered_.size() - used_ < length + 1)
            lowered_.resize(std::max(lowered_.size() * 2, used_ + length + 1));
        char* const lower = &lowered_[used_];
        std::memcpy(lower, key.begin, length);
        lower[length] = '\0';
        VdkLowerCase(lower, length);
        entries_.push_back(Entry{used_, length, value, nullptr, false});
        used_ += length + 1;
    }

    bool Empty() const { return entries_.empty(); }

    // Ordered by key; of the values of one key (in any letter case, as
    // Find compares), the one written last. Empties the list.
    CVdkSection::ValueMap Take()
    {
        const size_t count = entries_.size();
        order_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            entries_[i].key = &lowered_[entries_[i].at];
            order_[i] = static_cast<uint32_t>(i);
        }
        size_t kept = count;
        // Stable, so the values of one key stay in text order and the last
        // of them is kept. Most sections hold a handful of keys: an
        // insertion sort needs no buffer for them, and an entry that lands
        // right after one of the same key replaces it.
        if (count <= 16) {
            for (size_t i = 1; i < count; ++i) {
                const uint32_t moving = order_[i];
                const char* const key = entries_[moving].key;
                size_t j = i;
                for (; j > 0; --j) {
                    const int order = VdkCompareNoCase(key, entries_[order_[j - 1]].key);
                    if (order > 0)
                        break;
                    if (order == 0) {
                        entries_[order_[j - 1]].replaced = true;
                        --kept;
                        break;
                    }
                    order_[j] = order_[j - 1];
                }
                order_[j] = moving;
            }
        } else {
            std::stable_sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
                return VdkCompareNoCase(entries_[a].key, entries_[b].key) < 0;
            });
            for (size_t i = 0; i + 1 < count; ++i) {
                if (VdkCompareNoCase(entries_[order_[i]].key, entries_[order_[i + 1]].key) == 0) {
                    entries_[order_[i]].replaced = true;
                    --kept;
                }
            }
        }
        CVdkSection::ValueMap values;
        values.reserve(kept);
        for (const uint32_t i : order_) {
            const Entry& entry = entries_[i];
            if (!entry.replaced)
                values.emplace_back(std::piecewise_construct, std::forward_as_tuple(entry.key, entry.length),
                                    std::forward_as_tuple(entry.value.begin, entry.value.end));
        }
        entries_.clear();
        used_ = 0;
        return values;
    }

private:
    struct Entry {
        size_t at; // of the lower-cased key in lowered_
        size_t length;
        Span value;
        const char* key; // set once the section is complete
        bool replaced;   // by a later value of the same key
    };
    std::vector<char> lowered_;
    size_t used_ = 0;
    std::vector<Entry> entries_;
    std::vector<uint32_t> order_;
};

void CVdkDocument::ParseLine(const LineMarks& marks, CVdkSection*& current, PendingValues& pending)
{
    const char* open = marks.open;
    const char* equals = marks.equals;
    Span line{marks.begin, marks.end};
    if (marks.hash) {
        CutComment(line);
        if (open && open >= line.end)
            open = nullptr;
        if (equals && equals >= line.end)
            equals = nullptr;
    }
    // White space around the line is also white space around its name, key
    // or value, and a '[' or '=' is none: each piece is trimmed once, and a
    // line without either is skipped untrimmed.

    // A bracketed name anywhere on the line makes it a section line, before
    // any other rule.
    if (open) {
        if (const char* close = Span{open + 1, line.end}.Find(']')) {
            Span name{open + 1, close};
            name.Trim();
            if (!name.Empty()) {
                if (current && !pending.Empty())
                    current->values_ = pending.Take();
                current = AddSection(name.String());
            }
            return;
        }
    }

    if (!equals)
        return;
    Span key{line.begin, equals};
    key.Trim();
    if (key.Empty())
        return;
    Span value{equals + 1, line.end};
    value.Trim();
    Unquote(value);
    if (!current)
        current = AddSection(std::string());
    // A key written again in other letter case finds the same entry, so one
    // lower-case key holds the newer value (Take keeps the last).
    pending.Add(key, value);
}

namespace {

// The bytes that decide what a line is: its end, a comment, a section's
// bracket and a key's equals sign. The parser compares sixteen bytes at a
// time with each of them (one instruction each where the processor has
// vector registers; the compiler spells it out elsewhere), so the bytes
// between them cost next to nothing.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

// The high bit of each byte of the sixteen at `p` that is a mark, in two
// words: the first eight bytes, then the next eight.
inline void MarksIn(const char* p, uint64_t& low, uint64_t& high)
{
    Bytes16 bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    const Bytes16 none = {};
    const auto marks = (bytes == none + '\n') | (bytes == none + '#') | (bytes == none + '[') | (bytes == none + '=');
    std::memcpy(&low, &marks, sizeof low);
    std::memcpy(&high, reinterpret_cast<const char*>(&marks) + sizeof low, sizeof high);
    low &= 0x8080808080808080ull;
    high &= 0x8080808080808080ull;
}

inline bool IsMark(char c)
{
    return c == '\n' || c == '#' || c == '[' || c == '=';
}

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

} // namespace

void CVdkDocument::Parse(const char* text, size_t length)
{
    Clear();
    if (!text)
        return;
    CVdkSection* current = nullptr;
    PendingValues pending;
    const char* const end = text + length;
    LineMarks line = {text, nullptr, nullptr, nullptr, nullptr};
    auto mark = [&](const char* at) {
        switch (*at) {
        case '\n':
            line.end = at;
            ParseLine(line, current, pending);
            line = LineMarks{at + 1, nullptr, nullptr, nullptr, nullptr};
            break;
        case '#':
            if (!line.hash)
                line.hash = at;
            break;
        case '[':
            if (!line.open)
                line.open = at;
            break;
        default:
            if (!line.equals)
                line.equals = at;
            break;
        }
    };
    const char* p = text;
    // Sixteen bytes at a time where the first byte in memory is the lowest
    // of a word; then, and on other machines, byte by byte.
    if (kLittleEndian) {
        for (; end - p >= 16; p += 16) {
            uint64_t low, high;
            MarksIn(p, low, high);
            for (; low != 0; low &= low - 1)
                mark(p + (__builtin_ctzll(low) >> 3));
            for (; high != 0; high &= high - 1)
                mark(p + 8 + (__builtin_ctzll(high) >> 3));
        }
    }
    for (; p < end; ++p)
        if (IsMark(*p))
            mark(p);
    if (line.begin < end) {
        line.end = end;
        ParseLine(line, current, pending);
    }
    if (current && !pending.Empty())
        current->values_ = pending.Take();
    // The index is made once all sections are there: one tight loop over
    // the table rather than a visit to it between every two sections.
    BuildIndex();
}
