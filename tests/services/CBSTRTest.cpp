/*
 * Checks a text handle that several copies can share: when they part, how lists and comparisons
 * treat embedded NULs and missing data, how resource and ANSI text come in and out, and who owns a
 * detached BSTR. A typical test makes a text, changes it through one handle, then reads all the
 * handles back with Units, which counts embedded NULs too. GetHr is checked beside the text
 * because a handle without data reports E_FAIL. No state passes between tests, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CBSTR.h"
#include "TestStrings.h"

namespace {

// A handle on exactly these units (embedded NULs included).
CBSTR FromUnits(const std::wstring& units)
{
    // The length is passed explicitly, so NULs inside the text survive. With false the new BSTR is
    // handed over, not copied, which is why it is not freed here.
    return CBSTR::ConstructBstr(
        SysAllocStringLen(units.data(), static_cast<UINT>(units.size())), false);
}

std::wstring Units(const CBSTR& text)
{
    // GetBstr can be null for a handle without data, and a std::wstring must not be built from a
    // null pointer, hence the L"" with length 0.
    return std::wstring(text.GetBstr() ? text.GetBstr() : L"", text.GetLength());
}

std::string LongTestString()
{
    // Each piece is 4 + 26 + 1 = 31 characters, so the text is 20 * 31 = 620 long. It has to match
    // the string resource IDS_TEST_LONG exactly.
    std::string text;
    char piece[40];
    for (int i = 1; i <= 20; ++i) {
        wsprintfA(piece, "%03d-abcdefghijklmnopqrstuvwxyz ", i);
        text += piece;
    }
    return text;
}

}  // namespace

TEST(CBSTR, CopiesShareDataUntilOneChanges)
{
    CBSTR first(L"abc");
    CBSTR second = first;
    EXPECT_TRUE(second.SharesDataWith(first));
    // Asking for the ANSI copy now, while the data is shared, lets the later checks show that a
    // change through second does not disturb it.
    EXPECT_STREQ("abc", first.GetAnsi());

    // Growing from 3 to 5 units must first give second its own data; the two new units are NULs.
    ASSERT_TRUE(second.SetLength(5));
    EXPECT_FALSE(second.SharesDataWith(first));
    EXPECT_EQ(std::wstring(L"abc"), Units(first));
    EXPECT_EQ(std::wstring(L"abc\0\0", 5), Units(second));

    // GetBuffer writes straight into the text. The ANSI text of second is asked for only after
    // this write, so it shows the X, and EXPECT_STREQ stops at the first padding NUL.
    second.GetBuffer()[0] = L'X';
    EXPECT_EQ(std::wstring(L"abc"), Units(first));
    EXPECT_STREQ("abc", first.GetAnsi());
    EXPECT_STREQ("Xbc", second.GetAnsi());

    // A handle that owns its data changes in place and drops its ANSI copy.
    ASSERT_TRUE(second.SetLength(2));
    EXPECT_STREQ("Xb", second.GetAnsi());

    // Without data a handle reads as empty and SetLength makes data.
    CBSTR empty;
    EXPECT_EQ(0u, empty.GetLength());
    EXPECT_EQ(E_FAIL, empty.GetHr());
    // Length 1 on a handle without data gives one NUL unit, not an empty text.
    ASSERT_TRUE(empty.SetLength(1));
    EXPECT_EQ(std::wstring(L"\0", 1), Units(empty));
}

TEST(CBSTR, AppendMultiStringBuildsDoubleNulList)
{
    struct Case {
        const wchar_t* name;
        std::wstring start;
        std::wstring items[2];
        std::wstring expected;
    };
    // Each item is appended in turn and ends with one NUL; a NUL is put before it only if the text
    // lacks one. So "x\0" plus "y" gives "x\0y\0", while "x" plus "" gives "x\0" and a second ""
    // adds nothing. Lengths are given because a literal would otherwise end at its first NUL, and
    // the last literal is split so that "\0" and "3" are not read as one octal escape.
    const Case cases[] = {
        {L"two items from empty", L"", {L"a", L"b"}, std::wstring(L"a\0b\0", 4)},
        {L"text already ends with NUL", std::wstring(L"x\0", 2), {L"y", L""},
         std::wstring(L"x\0y\0", 4)},
        {L"empty item adds only the missing NUL", L"x", {L"", L""}, std::wstring(L"x\0", 2)},
        {L"empty item to empty text", L"", {L"", L""}, L""},
        {L"longer items", L"first", {L"second", L"3"},
         std::wstring(L"first\0second\0" L"3\0", 15)},
    };
    for (const Case& c : cases) {
        CBSTR list = FromUnits(c.start);
        for (const std::wstring& item : c.items)
            list.AppendMultiString(FromUnits(item));
        EXPECT_EQ(c.expected, Units(list)) << c.name;
        // The BSTR's own terminator follows the list.
        EXPECT_EQ(L'\0', list.GetBstr() ? list.GetBstr()[list.GetLength()] : L'\0') << c.name;
    }

    // Appending to a shared text leaves the other handle alone.
    CBSTR shared = FromUnits(L"p");
    CBSTR list = shared;
    list.AppendMultiString(FromUnits(L"q"));
    EXPECT_EQ(std::wstring(L"p"), Units(shared));
    EXPECT_EQ(std::wstring(L"p\0q\0", 4), Units(list));
}

TEST(CBSTR, CompareAndEquality)
{
    struct Case {
        const wchar_t* a;  // null: a null BSTR
        const wchar_t* b;
        int expected;
    };
    // The result is the difference of the first units that differ: 'a' - 'c' is -2. When one text
    // is just the start of the other, it is -1 or 1 whatever unit follows. A null BSTR sorts
    // before "a" as an empty text does, and 0xFFFF - 'a' stays positive only if units compare as
    // unsigned.
    const Case cases[] = {
        {L"ab", L"abc", -1},       {L"abc", L"ab", 1},   {L"b", L"a", 1},
        {L"a", L"c", -2},          {L"abc", L"abc", 0},  {nullptr, L"a", -1},
        {L"a", nullptr, 1},        {nullptr, nullptr, 0}, {L"", L"a", -1},
        {L"\xFFFF", L"a", 0xFFFF - 'a'},
    };
    for (const Case& c : cases) {
        CBSTR a(c.a);
        CBSTR b(c.b);
        EXPECT_EQ(c.expected, a.Compare(b)) << (c.a ? c.a : L"(null)") << " vs "
                                            << (c.b ? c.b : L"(null)");
        EXPECT_EQ(c.expected == 0, a.IsEqual(b));
        EXPECT_EQ(c.expected != 0, a.IsNotEqual(b));
    }

    CBSTR text(L"same");
    CBSTR copy = CBSTR::ConstructCopy(text);
    EXPECT_TRUE(copy.IsEqual(text));
    EXPECT_EQ(S_OK, copy.GetHr());
    // A handle without data differs from a text whichever side it is on, and a copy of it still
    // carries E_FAIL.
    CBSTR none;
    EXPECT_FALSE(none.IsEqual(text));
    EXPECT_FALSE(text.IsEqual(none));
    EXPECT_EQ(E_FAIL, CBSTR::ConstructCopy(none).GetHr());
}

TEST(CBSTR, LoadStringGrowsUntilTheWholeStringFits)
{
    HMODULE module = GetModuleHandleA(nullptr);
    struct Case {
        UINT id;
        UINT firstSize;
        std::string expected;
    };
    // LoadString cuts a text that does not fit and returns the count it copied, so a nearly full
    // buffer has to be tried again larger. From 100, steps of 128 pass 228, 356, 484 and 612
    // before 740 holds the 620 characters.
    const Case cases[] = {
        {IDS_TEST_LONG, 100, LongTestString()},   // several 128-character steps
        {IDS_TEST_LONG, 200, LongTestString()},
        {IDS_TEST_LENGTH_98, 100, std::string(98, 'x')},  // fills up to n - 2
        {IDS_TEST_SHORT, 100, "Disk space is low"},
        {IDS_TEST_MISSING, 100, ""},
    };
    for (const Case& c : cases) {
        CBSTR text = CBSTR::ConstructFromResource(module, c.id, c.firstSize);
        // Even a missing id must leave data behind, namely an empty text.
        ASSERT_TRUE(text.HasData()) << c.id;
        EXPECT_EQ(c.expected.size(), text.GetLength()) << c.id << "/" << c.firstSize;
        EXPECT_EQ(c.expected, text.GetAnsi()) << c.id << "/" << c.firstSize;
        // A handle built from a resource id carries E_FAIL.
        EXPECT_EQ(E_FAIL, text.GetHr());
    }

    CBSTR text(L"old");
    // The return value is the character count of "Disk space is low".
    EXPECT_EQ(17, text.LoadString(module, IDS_TEST_SHORT, 100));
    EXPECT_EQ(S_OK, text.GetHr());  // the code of the data it replaced
}

TEST(CBSTR, AnsiConversionBothWays)
{
    // Latin text of the active code page survives the round trip.
    const char latin[] = "Gr\xFC\xDF" "e caf\xE9";
    // The bytes in latin mean these letters only in code page 1252, so the check is skipped under
    // another one.
    if (GetACP() == 1252) {
        CBSTR text = CBSTR::ConstructAnsi(latin);
        EXPECT_EQ(std::wstring(L"Gr\u00FC\u00DFe caf\u00E9"), Units(text));
        EXPECT_STREQ(latin, text.GetAnsi());
    }

    CBSTR empty = CBSTR::ConstructAnsi("");
    ASSERT_NE(nullptr, empty.GetAnsi());
    EXPECT_STREQ("", empty.GetAnsi());

    // A null source gives no ANSI text but S_OK, unlike a default handle, which has E_FAIL.
    EXPECT_EQ(nullptr, CBSTR::ConstructAnsi(nullptr).GetAnsi());
    EXPECT_EQ(S_OK, CBSTR::ConstructAnsi(nullptr).GetHr());
    CBSTR none;
    EXPECT_EQ(nullptr, none.GetAnsi());

    // The copy is cached until the text changes.
    CBSTR text(L"cached");
    const char* first = text.GetAnsi();
    // Equal pointers show that no second conversion took place. After the assignment only the
    // contents are compared, as first may no longer be valid.
    EXPECT_EQ(first, text.GetAnsi());
    text.AssignAnsi("other");
    EXPECT_STREQ("other", text.GetAnsi());
}

TEST(CBSTR, AppendConcatAndDetach)
{
    CBSTR left(L"left");
    CBSTR right(L"right");
    CBSTR both = left.Concat(right);
    EXPECT_EQ(std::wstring(L"leftright"), Units(both));
    EXPECT_EQ(std::wstring(L"left"), Units(left));

    CBSTR shared = left;
    left.Append(right);
    EXPECT_EQ(std::wstring(L"leftright"), Units(left));
    EXPECT_EQ(std::wstring(L"left"), Units(shared));

    // Shared: the caller gets a copy; alone: the BSTR itself.
    CBSTR other = shared;
    // A detached BSTR belongs to the caller, who frees it with SysFreeString.
    BSTR copy = shared.DetachBstr();
    EXPECT_FALSE(shared.HasData());
    EXPECT_EQ(std::wstring(L"left"), std::wstring(copy));
    EXPECT_NE(other.GetBstr(), copy);
    SysFreeString(copy);
    // With shared emptied, other is the last holder, so it gives up its own BSTR without a copy.
    BSTR own = other.GetBstr();
    EXPECT_EQ(own, other.DetachBstr());
    SysFreeString(own);

    BSTR given = SysAllocString(L"given");
    // With true the text is copied, so given stays with the test and is freed here.
    CBSTR copied = CBSTR::ConstructBstr(given, true);
    EXPECT_NE(given, copied.GetBstr());
    EXPECT_EQ(std::wstring(L"given"), Units(copied));
    SysFreeString(given);
}

// Copies of one text on several threads: each asks for the shared ANSI
// copy and detaches its own BSTR at once. Every thread reads the whole
// text, and the data's own BSTR is handed out at most once.
TEST(CBSTR, CopiesOnSeveralThreadsShareTheAnsiCopyAndDetachSafely)
{
    const std::wstring wide(300, L'x');
    const std::string ansi(300, 'x');
    constexpr int kRounds = 200, kThreads = 4;
    // A race shows up only with some timings, so the same contest is run 200 times.
    for (int round = 0; round < kRounds; ++round) {
        CBSTR original(wide.c_str());
        const BSTR own = original.GetBstr();
        std::vector<CBSTR> copies(kThreads, original);
        // Only the copies may hold the data; a further holder would keep its own BSTR from ever
        // being handed out.
        original.Release();
        std::atomic<int> waiting{kThreads}, wrong{0}, tookOwn{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            // The index is captured by value because i changes while the threads start. The
            // countdown holds each thread until all four are running, so that their calls overlap.
            threads.emplace_back([&, i] {
                --waiting;
                while (waiting.load() > 0) {
                }
                const char* text = copies[i].GetAnsi();
                if (!text || ansi != text)
                    ++wrong;
                BSTR detached = copies[i].DetachBstr();
                if (!detached || std::wstring(detached, SysStringLen(detached)) != wide)
                    ++wrong;
                // Only the address is compared; own is never read through, since another thread
                // may have freed it.
                if (detached == own)
                    ++tookOwn;
                SysFreeString(detached);
            });
        }
        for (std::thread& t : threads)
            t.join();
        // The threads merely count faults; the asserts run here after the joins, when the counters
        // are final.
        ASSERT_EQ(wrong.load(), 0) << "round " << round;
        ASSERT_LE(tookOwn.load(), 1) << "round " << round << ": the same BSTR handed out twice";
    }
}
