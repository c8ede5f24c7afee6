// The default skin packages of the build: every stream the shell reads is
// there, every layout parses and builds, names the elements the shell looks
// up, and points only at images the package holds, inside their bounds.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ScopedWin.h"
#include "TestSupport.h"
#include "VdkDocument.h"
#include "VdkObject.h"
#include "VdkPackage.h"
#include "VdkValues.h"
#include "resource.h"

namespace {

// Checks the built skin packages against what the shell expects of them. For each expected layout,
// CheckPackage loads the document, compares the types of the named sections, then hands the
// document to CheckImages and CheckBuild. Both work on keys merged along the "clone" chain, so
// inherited values are checked like a section's own. CheckImages reads picture sizes straight from
// the stream bytes, while CheckBuild lets the engine build the layout on a hidden window and looks
// the elements up by name. The remaining tests check single settings, label texts and pictures
// that are loaded by name.
std::string ProductPackage() { return test::BinDir() + "\\Tidewell.vdk"; }
std::string SplashPackage() { return test::BinDir() + "\\splash.vdk"; }

bool SameText(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// The keys of a section with its "clone" chain merged in, as the element
// builder sees them (the section's own keys win).
std::map<std::string, std::string, VdkNoCaseLess> MergedKeys(const CVdkDocument& doc, const CVdkSection& section)
{
    // The chain is kept with the most distant base first and the section itself last. For a
    // section A that clones B, which clones C, it ends as C, B, A.
    std::vector<const CVdkSection*> chain{&section};
    std::string clone = section.Get("clone");
    // The limit of 16 sections ends the walk when sections clone each other in a circle. A clone
    // name that is not found also ends it, and the keys gathered so far still count.
    while (!clone.empty() && chain.size() < 16) {
        const CVdkSection* found = doc.FindSection(clone);
        if (!found)
            break;
        chain.insert(chain.begin(), found);
        clone = found->Get("clone");
    }
    std::map<std::string, std::string, VdkNoCaseLess> keys;
    // Later sections overwrite earlier ones, so the order of the chain is what lets a section's
    // own value win over an inherited one.
    for (const CVdkSection* s : chain)
        for (const auto& kv : s->GetValues())
            keys[kv.first] = kv.second;
    return keys;
}

// A missing key and an empty one give the same result. That is why a plain element, which has no
// "type", matches the "" in the layout tables.
std::string Key(const std::map<std::string, std::string, VdkNoCaseLess>& keys, const char* key)
{
    const auto it = keys.find(key);
    return it == keys.end() ? std::string() : it->second;
}

// Everything stays false or 0 when the stream is missing or is neither a PNG nor an icon. Icons
// keep a size of 0 x 0, so test the icon flag before using the size.
struct ImageInfo {
    bool found = false;
    bool icon = false;
    bool background = false; // a PNG background chunk: the engine flattens the picture onto it
    int width = 0, height = 0;
};

// Reads an image stream of the package and its size from the PNG header
// (icons: found and marked as icons).
ImageInfo ReadImage(const std::string& package, const std::string& path)
{
    ImageInfo info;
    std::vector<char> data;
    if (!VdkReadPackageStream(package.c_str(), path.c_str(), data))
        return info;
    const auto* b = reinterpret_cast<const unsigned char*>(data.data());
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, the name "IHDR"
    // at 12, the width at 16 and the height at 20. The size is tested first, so the compares never
    // read past a short stream.
    if (data.size() >= 24 && std::memcmp(b, kPng, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
        info.found = true;
        // PNG numbers are stored with the high byte first: the bytes 0, 0, 1, 0xE0 give 256 + 224
        // = 480.
        info.width = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
        info.height = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
        // Walks the chunks that follow the signature. Reading a length and a name takes 8 bytes,
        // hence the loop condition.
        for (size_t at = 8; at + 8 <= data.size();) {
            const size_t length = (size_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
            if (std::memcmp(b + at + 4, "bKGD", 4) == 0)
                info.background = true;
            // 12 bytes surround the data of a chunk: length, name and checksum, 4 each. IHDR has
            // 13 bytes of data, so the walk goes from 8 to 33.
            at += 12 + length;
        }
    } else if (data.size() >= 6 && b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0 && b[4] > 0) {
        // The bytes tested are the header of an icon file: a zero word, the type 1 and a picture
        // count whose low byte is not 0. The pictures inside are not looked at.
        info.found = true;
        info.icon = true;
    }
    return info;
}

// An image value of a layout ("/name.png@{l,t,r,b}"): the stream paths of
// both colour folders and the sub-rectangle, if any.
struct ImageRef {
    // The path as the layout gives it, without a colour folder; ColourPath adds that.
    std::string file;
    bool hasRect = false;
    // Left, top, right and bottom, so the width is rect[2] - rect[0]. The "bounds" keys hold a
    // width and a height instead.
    int rect[4] = {0, 0, 0, 0};
};

ImageRef ParseImageRef(const std::string& value)
{
    ImageRef ref;
    const size_t at = value.find("@{");
    // Without "@{" the position is npos, and substr then takes the whole value.
    ref.file = value.substr(0, at);
    // Drops blanks between the name and "@{", which would otherwise become part of the stream
    // path.
    while (!ref.file.empty() && ref.file.back() == ' ')
        ref.file.pop_back();
    if (at != std::string::npos) {
        const char* p = value.c_str() + at + 2;
        int n = 0;
        while (n < 4 && VdkParseInt(p, ref.rect[n])) {
            ++n;
            if (*p == ',')
                ++p;
        }
        // The rectangle counts only when all four numbers were read. "/a.png @{0,0,32,16}" gives
        // the file "/a.png" and the rectangle 0, 0, 32, 16; with three numbers hasRect stays false
        // and callers must not use rect.
        ref.hasRect = n == 4;
    }
    return ref;
}

// "HiColor/" or "LoColor/" put before the file name, as the image loader
// resolves a path.
std::string ColourPath(const std::string& file, const char* folder)
{
    // "/img/a.png" becomes "/img/HiColor/a.png", and "/a.png" becomes "/HiColor/a.png". A bare
    // "a.png" has no slash to split at and becomes "HiColor/a.png".
    const size_t slash = file.find_last_of("/\\");
    if (slash == std::string::npos)
        return std::string(folder) + "/" + file;
    return file.substr(0, slash + 1) + folder + "/" + file.substr(slash + 1);
}

// "src" and "image" match as whole names in any letter case. The dotted families match by prefix,
// so "src.left" counts but "srcleft" does not.
bool IsImageKey(const std::string& key)
{
    return SameText(key, "src") || SameText(key, "image") || key.compare(0, 4, "src.") == 0 ||
           key.compare(0, 11, "hilite.src.") == 0 || key.compare(0, 6, "image.") == 0;
}

// Reads four numbers, with or without commas between them, and ignores text after the fourth. On
// failure the first entries of out may already be changed, so use it only after a true result.
// Empty text fails, which is how callers notice a missing key.
bool ReadFour(const std::string& text, int out[4])
{
    const char* p = text.c_str();
    for (int n = 0; n < 4; ++n) {
        if (!VdkParseInt(p, out[n]))
            return false;
        if (*p == ',')
            ++p;
    }
    return true;
}

// One layout stream with what is expected in it. An empty element list still has the stream
// loaded, its images checked and the layout built.
struct Layout {
    const char* stream;
    // Sections the shell finds by name, with the "type" each must have
    // ("" for a plain element).
    std::vector<std::pair<const char*, const char*>> elements;
};

const std::vector<Layout>& ProductLayouts()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Layout> layouts = {
        {"/MainUITW.txt", {{"Settings", "HyperLink"}, {"Help", "HyperLink"}}},
        {"/WizbuttonsTW.txt",
         {{"Home", "BitmapButton"}, {"Context", ""}, {"MainClient", ""}, {"CategoryModules", ""},
          {"UpButton", "BitmapButton"}, {"DownButton", "BitmapButton"}, {"OneClickButton", "BitmapButton"},
          {"Title", "text"}, {"Description", "text"}, {"Logo", "image"},
          {"Security", "BitmapButton"}, {"CleanUp", "BitmapButton"}, {"Disks", "BitmapButton"},
          {"Updates", "BitmapButton"}, {"Backup", "BitmapButton"}, {"Speed", "BitmapButton"},
          {"Utilities", "BitmapButton"}, {"Reports", "BitmapButton"}, {"Problems", "BitmapButton"}}},
        {"/WizToolButton.txt",
         {{"Context", ""}, {"bg.button", "BitmapButton"}, {"Title", "text"}, {"Description", "text"},
          {"Logo", "image"}}},
        {"/config.txt",
         {{"Overview", ""}, {"Top.Bg", "DynamicImage"}, {"Top.Status.Logo", "image"}, {"Top.Status.Text", "text"},
          {"Top.Overall.Status.Bar", "DynamicImage"}, {"Top.Security.Status.Bar", "DynamicImage"},
          {"Top.Maintenance.Status.Bar", "DynamicImage"}, {"Top.Overall.Status.Percentage", "text"},
          {"Top.Security.Status.Percentage", "text"}, {"Top.Maintenance.Status.Percentage", "text"},
          {"Top.Problems.Link", "HyperLink"}, {"Items.Security.Meter", "image"}, {"Items.Upkeep.Meter", "image"},
          {"QSITEM_AVAUTOFILESCAN.StatusImage", "image"}, {"QSITEM_AVAUTOFILESCAN.StatusText", "text"},
          {"QSITEM_AVAUTOEMAILSCAN.StatusImage", "image"}, {"QSITEM_AVAUTOEMAILSCAN.StatusText", "text"},
          {"QSITEM_BRIGHTMESH.StatusImage", "image"}, {"QSITEM_BRIGHTMESH.StatusText", "text"},
          {"QSITEM_BRIGHTMESH.ProblemsFixedText", "text"},
          {"QSITEM_WINDOWSUPDATE.StatusImage", "image"}, {"QSITEM_WINDOWSUPDATE.StatusText", "text"},
          {"Reports.Threats.Data", "text"}, {"Reports.Intrusions.Data", "text"},
          {"Reports.StartupApp.Data", "text"}, {"Reports.RegistryRepairs.Data", "text"},
          {"Reports.DiskSpace.Data", "text"}, {"Reports.FilesDeleted.Data", "text"},
          {"Reports.Reset", "HyperLink"}}},
        {"/Problems.txt",
         {{"Page", ""}, {"Top.Bg", "DynamicImage"}, {"Top.Status.Text", "text"}, {"Problems.List", "DynamicImage"},
          {"QSITEM_DISKSPACE.StatusImage", "image"}, {"QSITEM_CLEANUP.StatusText", "text"},
          {"QSITEM_BRIGHTMESH.Settings", "HyperLink"}, {"Problems.Home", "HyperLink"}, {"Problems.Note", "text"},
          {"Problems.Fit", ""}}},
        {"/WizardBar.txt", {{"Progress", ""}, {"OverallProgress", ""}, {"IndividualProgress", ""}}},
        {"/Wizard.txt", {}},
        {"/ModelDlg.txt", {}},
        {"/PropertiesTW.txt",
         {{"Context", ""}, {"Security", "BitmapButton"}, {"CleanUp", "BitmapButton"}, {"Disks", "BitmapButton"},
          {"Updates", "BitmapButton"}, {"Backup", "BitmapButton"}, {"Speed", "BitmapButton"},
          {"Utilities", "BitmapButton"}}},
        {"/AboutBoxTW.txt", {}},
    };
    return layouts;
}

const std::vector<Layout>& SplashLayouts()
{
    static const std::vector<Layout> layouts = {{"/MainSplashTW.txt", {{"Splash", "image"}}}};
    return layouts;
}

// A hidden host window of the main window's size for building layouts.
class HostWindow {
public:
    // Creation can fail, and Get() then returns null, so callers check it before building.
    HostWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TwSkinsTestHost";
        // The class stays registered when a host is destroyed. Registering it again for the next
        // host fails, but that does no harm: CreateWindowExA finds the class from the first time.
        RegisterClassA(&wc);
        hwnd_ = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 776, 532, nullptr, nullptr,
                                wc.hInstance, nullptr);
    }
    ~HostWindow()
    {
        if (hwnd_)
            DestroyWindow(hwnd_);
    }
    // The destructor destroys the window, so a copy would destroy the same handle twice.
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    HWND Get() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

// The helpers use ASSERT macros, which leave only the function they stand in. After a fatal
// failure in CheckImages, CheckPackage still goes on to CheckBuild, and a test still runs the
// lines after its CheckPackage call.
class SkinPackagesTest : public ::testing::Test {
protected:
    // Checks one package: its layouts and the images they name.
    void CheckPackage(const std::string& package, const std::vector<Layout>& layouts)
    {
        ASSERT_NE(GetFileAttributesA(package.c_str()), INVALID_FILE_ATTRIBUTES) << package;
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(layout.stream);
            std::unique_ptr<CVdkDocument> doc = VdkLoadDocument(package.c_str(), layout.stream);
            ASSERT_TRUE(doc);
            EXPECT_GT(doc->GetSectionCount(), 0u);
            for (const auto& element : layout.elements) {
                const CVdkSection* section = doc->FindSection(element.first);
                // Fatal, because the section is dereferenced on the next line.
                ASSERT_TRUE(section) << element.first;
                // The type may come from a cloned section, so it is looked up in the merged keys.
                const auto keys = MergedKeys(*doc, *section);
                EXPECT_TRUE(SameText(Key(keys, "type"), element.second))
                    << element.first << " has type \"" << Key(keys, "type") << "\"";
            }
            CheckImages(package, *doc);
            CheckBuild(package, layout.stream, *doc);
        }
    }

    // Every image value names a picture of the package in both colour
    // folders, and every sub-rectangle, strip state and nine-part slice
    // lies inside it.
    void CheckImages(const std::string& package, const CVdkDocument& doc)
    {
        for (size_t i = 0; i < doc.GetSectionCount(); ++i) {
            const CVdkSection& section = doc.GetSection(i);
            const auto keys = MergedKeys(doc, section);
            // Sections switched off with "available" = 0 are skipped, so their pictures may be
            // missing from the package. CheckBuild expects no element from them either.
            if (Key(keys, "available") == "0")
                continue;
            for (const auto& kv : keys) {
                // A value that starts with "call" is not taken as a path, so no picture is looked
                // for.
                if (!IsImageKey(kv.first) || kv.second.compare(0, 4, "call") == 0)
                    continue;
                const std::string where = section.GetName() + "." + kv.first;
                const ImageRef ref = ParseImageRef(kv.second);
                const ImageInfo lo = ReadImage(package, ColourPath(ref.file, "LoColor"));
                const ImageInfo hi = ReadImage(package, ColourPath(ref.file, "HiColor"));
                // Fatal, because all the checks below measure against the size of this picture.
                // The LoColor picture only has to exist; its size is not compared.
                ASSERT_TRUE(hi.found) << where << " = " << kv.second;
                EXPECT_FALSE(hi.background) << where << ": a background chunk makes the picture opaque";
                EXPECT_TRUE(lo.found) << where << " = " << kv.second;
                // ReadImage gives icons no size, so every rectangle would count as outside.
                if (hi.icon)
                    continue;
                // Turns right and bottom into a width and a height: {10,0,42,32} is checked as 32
                // x 32 at 10, 0.
                if (ref.hasRect)
                    ExpectInside(where, hi, ref.rect[0], ref.rect[1], ref.rect[2] - ref.rect[0],
                                 ref.rect[3] - ref.rect[1]);
                // Each source key has its slice under a matching name: "src" goes with "bounds",
                // "src.left" with "bounds.left" and "hilite.src.left" with "hilite.bounds.left". A
                // key without "src" in it, such as "image", stays unchanged and is skipped by the
                // compare below.
                std::string bounds = kv.first;
                const size_t src = bounds.find("src");
                if (src != std::string::npos)
                    bounds.replace(src, 3, "bounds");
                int r[4];
                // Here the four numbers are x, y, width and height and are passed on as they are.
                // A missing bounds key reads as empty text, makes ReadFour fail and is not an
                // error.
                if (bounds != kv.first && ReadFour(Key(keys, bounds.c_str()), r))
                    ExpectInside(where + " " + bounds, hi, r[0], r[1], r[2], r[3]);
                if (SameText(kv.first, "image")) {
                    // A strip under "image" needs a rectangle for each of the four states, so here
                    // a missing key is a failure, unlike the bounds above.
                    for (const char* state : {"Normal", "Hot", "Pushed", "Disabled"}) {
                        ASSERT_TRUE(ReadFour(Key(keys, state), r)) << where << " " << state;
                        ExpectInside(where + " " + state, hi, r[0], r[1], r[2], r[3]);
                    }
                }
            }
        }
    }

    // A rectangle may touch the right and bottom edges: in a picture 32 wide, x = 0 with a width
    // of 32 passes and x = 1 fails. Empty rectangles fail too.
    static void ExpectInside(const std::string& where, const ImageInfo& image, int x, int y, int w, int h)
    {
        EXPECT_TRUE(w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= image.width && y + h <= image.height)
            << where << ": " << x << "," << y << " " << w << "x" << h << " outside " << image.width << "x"
            << image.height;
    }

    // Whether this engine makes an element of `type` from a section that
    // holds nothing else (kinds are added one by one; a kind the factory
    // knows may not create its window yet).
    static bool EngineMakes(const std::string& type, HWND window)
    {
        // Each type is probed once per run and the answer is reused by later layouts and tests,
        // whatever the letter case of the type.
        static std::map<std::string, bool, VdkNoCaseLess> known;
        const auto it = known.find(type);
        if (it != known.end())
            return it->second;
        // For "Progress" the text is "[probe]", then "type = Progress" on the next line: a section
        // with no parent, size or picture.
        const std::string text = "[probe]\ntype = " + type + "\n";
        CVdkDocument doc;
        doc.Parse(text.data(), text.size());
        CVdkObject root(0);
        root.Build(window, doc, nullptr, nullptr);
        // The lookup has to come before DeleteChildren, which removes the element it asks for.
        const bool made = root.FindByName("probe") != nullptr;
        root.DeleteChildren();
        known[type] = made;
        return made;
    }

    // The layout builds on a host window of the main window's size, and
    // every section of a kind the engine makes, inside a parent that was
    // made, becomes an element that is found by its name.
    void CheckBuild(const std::string& package, const char* stream, const CVdkDocument& doc)
    {
        // Declared before root, so it is destroyed after it and the window outlives the elements
        // built on it.
        HostWindow host;
        ASSERT_TRUE(host.Get());
        CVdkObject root(0);
        // The engine reads the stream from the package itself. The doc passed in only serves to
        // work out which elements to expect.
        ASSERT_TRUE(VdkLoadLayout(&root, package.c_str(), stream, host.Get()));
        // Holds for each section seen so far whether an element is expected. A parent not seen yet
        // reads as false, so a child listed before its parent is not expected.
        std::map<std::string, bool, VdkNoCaseLess> made;
        for (size_t i = 0; i < doc.GetSectionCount(); ++i) {
            const CVdkSection& section = doc.GetSection(i);
            const auto keys = MergedKeys(doc, section);
            const std::string type = Key(keys, "type");
            const std::string parent = Key(keys, "parent");
            // Failure passes down the tree: if A has a kind the engine does not make, B inside A
            // is not expected, and neither is C inside B. A section without a type needs no probe,
            // and one without a parent depends only on itself.
            bool expected = Key(keys, "available") != "0" && !section.GetName().empty() &&
                            (type.empty() || EngineMakes(type, host.Get())) &&
                            (parent.empty() || made[parent]);
            made[section.GetName()] = expected;
            if (!expected)
                continue; // a kind this engine does not make yet, or inside one
            EXPECT_TRUE(root.FindByName(section.GetName().c_str())) << section.GetName();
        }
        // Takes the elements down while the host window still exists.
        root.DeleteChildren();
    }
};

TEST_F(SkinPackagesTest, ProductPackageHoldsEveryLayoutTheShellReads)
{
    CheckPackage(ProductPackage(), ProductLayouts());
}

TEST_F(SkinPackagesTest, SplashPackageGivesTheSplashItsPictureAndBar)
{
    CheckPackage(SplashPackage(), SplashLayouts());
    std::unique_ptr<CVdkDocument> doc = VdkLoadDocument(SplashPackage().c_str(), "/MainSplashTW.txt");
    // Needed even after CheckPackage, because a fatal failure there does not end this test.
    ASSERT_TRUE(doc);
    // The window takes the size of the picture "Splash"; the bar is the
    // progress control with id 101.
    const ImageInfo splash = ReadImage(SplashPackage(), ColourPath(doc->FindSection("Splash")->Get("src"), "HiColor"));
    EXPECT_EQ(splash.width, 480);
    EXPECT_EQ(splash.height, 300);
    int bars = 0;
    for (size_t i = 0; i < doc->GetSectionCount(); ++i) {
        const CVdkSection& s = doc->GetSection(i);
        // The id is compared as a number, so "0x65" would count as 101 too.
        if (SameText(s.Get("type"), "Progress") && ParseIntValue(s.Get("id").c_str()) == 101)
            ++bars;
    }
    // Exactly one: a second progress control with the same id fails as well as none.
    EXPECT_EQ(bars, 1);
}

TEST_F(SkinPackagesTest, SettingsTextsAndKeysTheShellReads)
{
    const std::string package = ProductPackage();
    std::unique_ptr<CVdkSection> global = VdkLoadSection(package.c_str(), "/settings.ini", "Global");
    ASSERT_TRUE(global);
    // A missing key would read as 0 and fail here too.
    EXPECT_EQ(ParseIntValue(global->Get("ClientArea.y").c_str()), 64);

    // A COLORREF keeps red in its low byte, so the colour expected below is the number 0xA37F1B,
    // not 0x1B7FA3.
    std::unique_ptr<CVdkSection> focus = VdkLoadSection(package.c_str(), "/config.txt", "DlgSkin.FocusRect.Color");
    ASSERT_TRUE(focus);
    // Read as a COLORREF: the accent colour, not its bytes reversed.
    EXPECT_EQ(static_cast<COLORREF>(ParseIntValue(focus->Get("value").c_str())), RGB(0x1B, 0x7F, 0xA3));

    std::unique_ptr<CVdkDocument> buttons = VdkLoadDocument(package.c_str(), "/WizbuttonsTW.txt");
    ASSERT_TRUE(buttons);
    EXPECT_GT(ParseIntValue(buttons->FindSection("Context")->Get("BtnHeight").c_str()), 0);
    EXPECT_EQ(ParseIntValue(buttons->FindSection("CategoryModules")->Get("button.cy").c_str()), 53);
    EXPECT_EQ(ParseIntValue(buttons->FindSection("CategoryModules")->Get("button.spacing").c_str()), 4);
    // Merged, so that formats inherited through "clone" count as present.
    const auto down = MergedKeys(*buttons, *buttons->FindSection("DownButton"));
    EXPECT_NE(Key(down, "text.fmt1"), "");
    // The placeholder must be there for a number to appear in the text; the same goes for "%s" in
    // the Problems button.
    EXPECT_NE(Key(down, "text.fmt2").find("%d"), std::string::npos);
    EXPECT_NE(buttons->FindSection("Problems")->Get("text.fmt").find("%s"), std::string::npos);

    // Every category button sits in the navigation column.
    for (const char* name : {"Home", "Security", "CleanUp", "Disks", "Updates", "Backup", "Speed", "Utilities",
                             "Reports", "Problems"})
        EXPECT_TRUE(SameText(buttons->FindSection(name)->Get("parent"), "Context")) << name;

    // Step images of the wizard bar's progress: numbered children, none 0.
    std::unique_ptr<CVdkDocument> bar = VdkLoadDocument(package.c_str(), "/WizardBar.txt");
    ASSERT_TRUE(bar);
    // Counted under the parent's name as the layout spells it, which must match the spelling used
    // in the two checks at the end.
    std::map<std::string, int> steps;
    for (size_t i = 0; i < bar->GetSectionCount(); ++i) {
        const CVdkSection& s = bar->GetSection(i);
        const std::string parent = s.Get("parent");
        if (SameText(parent, "OverallProgress") || SameText(parent, "IndividualProgress")) {
            // atoi reads the leading digits only: "12_x" gives 12, while a name that starts with a
            // letter gives 0 and fails.
            EXPECT_GT(atoi(s.GetName().c_str()), 0) << s.GetName();
            EXPECT_NE(s.GetName().find('_'), std::string::npos) << s.GetName();
            ++steps[parent];
        }
    }
    // 20 steps for each bar, so one that is added or lost is noticed.
    EXPECT_EQ(steps["OverallProgress"], 20);
    EXPECT_EQ(steps["IndividualProgress"], 20);
}

// The pages name each quick-status item as the program's string table
// titles it (the title the "More info..." box shows), in the same words.
TEST_F(SkinPackagesTest, ItemLabelsAreTheItemsOwnTitles)
{
    // Loaded as a data file, the program's resources can be read without running any of its code.
    ScopedModule program(LoadLibraryExA((test::BinDir() + "\\Tidewell.exe").c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(program);
    // Keys are the section names up to ".Label", values the string ids of the titles.
    const std::map<std::string, UINT> titles = {
        {"QSITEM_AVAUTOFILESCAN", IDS_QS_REALTIME},   {"QSITEM_AVAUTOEMAILSCAN", IDS_QS_EMAIL},
        {"QSITEM_WINDOWSUPDATE", IDS_QS_SYSTEM_UPDATES}, {"QSITEM_DISKSPACE", IDS_QS_DISK_SPACE},
        {"QSITEM_DISKHEALTH", IDS_QS_DISK_HEALTH},    {"QSITEM_MALWARESCAN", IDS_QS_MALWARE_SCAN},
        {"QSITEM_AUTOUPDATE", IDS_QS_AUTO_UPDATE},    {"QSITEM_FILEBACKUP", IDS_QS_FILE_BACKUP},
        {"QSITEM_PATTERNFILES", IDS_QS_PATTERN_FILES}, {"QSITEM_DEFRAGMENTER", IDS_QS_DEFRAGMENTER},
        {"QSITEM_CLEANUP", IDS_QS_CLEANUP},
    };
    for (const char* stream : {"/config.txt", "/Problems.txt"}) {
        std::unique_ptr<CVdkDocument> doc = VdkLoadDocument(ProductPackage().c_str(), stream);
        ASSERT_TRUE(doc) << stream;
        int labels = 0;
        for (size_t i = 0; i < doc->GetSectionCount(); ++i) {
            const CVdkSection& section = doc->GetSection(i);
            const std::string name = section.GetName();
            // For "QSITEM_CLEANUP.Label" this is 14, and the first 14 characters are the key into
            // titles. The search is not tied to the end of the name, so text after ".Label" is
            // allowed.
            const size_t dot = name.find(".Label");
            if (name.compare(0, 7, "QSITEM_") != 0 || dot == std::string::npos)
                continue;
            const auto title = titles.find(name.substr(0, dot));
            if (title == titles.end())
                continue; // "Scan and fix" is the health monitor's mode, not an item
            // LoadStringA cuts a title to 63 characters plus the final zero. If the id is not in
            // the string table the buffer stays empty, and a label with any text then fails.
            char text[64] = {};
            LoadStringA(program.Get(), title->second, text, sizeof text);
            EXPECT_EQ(section.Get("text"), text) << stream << " " << name;
            ++labels;
        }
        // Without a minimum the test would pass with nothing compared, for example after the
        // sections were renamed.
        EXPECT_GE(labels, 3) << stream;
    }
}

TEST_F(SkinPackagesTest, ImagesTheShellLoadsByName)
{
    const std::string package = ProductPackage();
    // Pictures of the status areas and the item icons.
    for (const char* name :
         {"checkIcon.png", "warnIcon.png", "checkIcon_small.png", "blockIcon_small.png", "statusAreaBG_green.png",
          "statusAreaBG_yellow.png", "statusFill_large_red.png", "statusFill_large_yellow.png",
          "statusFill_large_green.png", "statusFill_small_red.png", "statusFill_small_yellow.png",
          "statusFill_small_green.png"}) {
        // These names have no folder, so the stream read is "HiColor/checkIcon.png" and so on.
        const ImageInfo image = ReadImage(package, ColourPath(name, "HiColor"));
        EXPECT_TRUE(image.found && !image.icon) << name;
        EXPECT_FALSE(image.background) << name;
        EXPECT_TRUE(ReadImage(package, ColourPath(name, "LoColor")).found) << name;
    }
    // The status bars' fills replace every slice of the green fill, so they
    // must all have its size.
    for (const char* size : {"large", "small"}) {
        // A picture that cannot be read has size 0 x 0 and could match another missing one; the
        // loop above already reports that case.
        const ImageInfo green = ReadImage(package, ColourPath(std::string("statusFill_") + size + "_green.png", "HiColor"));
        for (const char* colour : {"red", "yellow"}) {
            const ImageInfo other =
                ReadImage(package, ColourPath(std::string("statusFill_") + size + "_" + colour + ".png", "HiColor"));
            EXPECT_EQ(other.width, green.width) << size << colour;
            EXPECT_EQ(other.height, green.height) << size << colour;
        }
    }
    for (const char* name : {"good.ico", "warning.ico", "bad.ico", "disabled.ico"}) {
        // The flag stays false for a missing stream and for a PNG under this name, so one check
        // covers both.
        EXPECT_TRUE(ReadImage(package, ColourPath(name, "HiColor")).icon) << name;
    }
    // Logos of the module buttons.
    std::unique_ptr<CVdkDocument> texts = VdkLoadDocument(package.c_str(), "/WizToolButton.ini");
    ASSERT_TRUE(texts);
    // Guards the loop below, which would pass on an empty document.
    EXPECT_GT(texts->GetSectionCount(), 10u);
    for (size_t i = 0; i < texts->GetSectionCount(); ++i) {
        const CVdkSection& s = texts->GetSection(i);
        EXPECT_NE(s.Get("Text1"), "") << s.GetName();
        EXPECT_NE(s.Get("Text2"), "") << s.GetName();
        // The value goes to ColourPath as it is, without ParseImageRef, so "Image" must be a plain
        // path with no "@{" part.
        const ImageInfo logo = ReadImage(package, ColourPath(s.Get("Image"), "HiColor"));
        // Icons fail here as well, since their size reads as 0 x 0.
        EXPECT_TRUE(logo.found && logo.width == 32 && logo.height == 32) << s.GetName() << ": " << s.Get("Image");
        EXPECT_FALSE(logo.background) << s.GetName();
    }
}

} // namespace
