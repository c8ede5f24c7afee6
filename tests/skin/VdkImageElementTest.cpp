/*
 * Builds small element trees from layout text and checks where image, icon and nine-part elements
 * end up and which pixels they paint. The fixture writes a package of test images and opens it;
 * Build then parses the text, creates the elements under one root and lays them out. Tests fetch
 * elements by name from the map that Build filled, so Build has to run before Element. Painting
 * goes to a canvas, where the colour of a pixel tells which cell of the source picture it came
 * from.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "SkinTestFiles.h"
#include "TestCanvas.h"
#include "TestImages.h"
#include "VdkDocument.h"
#include "VdkImageElement.h"
#include "VdkPackage.h"

namespace {

// Row by row from the top left, so cell 5 is the right end of the middle row. The nine colours all
// differ, which lets one pixel identify its cell.
const COLORREF kCells[9] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                            RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255),
                            RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(0, 0, 128)};

// A 6 x 6 opaque PNG of 3 x 3 cells of 2 x 2 pixels, cell i in kCells[i].
std::string CellsPng()
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Integer division maps a pixel to its cell: x 5, y 2 gives (2 / 2) * 3 + 5 / 2 = 5.
            const COLORREF c = kCells[(y / 2) * 3 + x / 2];
            rgba.insert(rgba.end(), {GetRValue(c), GetGValue(c), GetBValue(c), 255});
        }
    }
    return testimg::RgbaPng(6, 6, rgba);
}

// Used to grow the four-pixel block of the 2 x 2 image into a larger one: 4 pixels times 9 are the
// 36 pixels of a 6 x 6 image.
std::vector<uint8_t> Repeat(const std::vector<uint8_t>& bytes, int times)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

class ImageElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<uint8_t> solid;
        for (int i = 0; i < 4; ++i)
            solid.insert(solid.end(), {10, 20, 30, 255});
        // The streams lie in a HiColor directory that the layouts leave out of their paths,
        // because the loader puts it in when it resolves "el/cells.png".
        packagePath_ = MakePackage(temp_, "Elements.vdk",
                                   {{"el/HiColor/cells.png", CellsPng()},
                                    {"el/HiColor/solid.png", testimg::RgbaPng(2, 2, solid)},
                                    {"el/HiColor/solid6.png", testimg::RgbaPng(6, 6, Repeat(solid, 9))},
                                    {"el/HiColor/i.ico", testimg::Ico32({16, 32}, 0xFF00FF00u)}});
        // A fatal failure in SetUp keeps the test body from running, so tests can use the package
        // without checking it again.
        ASSERT_FALSE(packagePath_.empty());
        package_ = VdkOpenPackage(packagePath_.c_str(), kVdkPackageMode);
        ASSERT_TRUE(package_);
    }

    // Clearing the map first keeps names of an earlier layout from being found after a rebuild.
    // Layout comes last because it needs the finished tree.
    void Build(const std::string& text, SIZE size)
    {
        doc_.Parse(text.c_str(), text.size());
        elements_.clear();
        root_.Build(nullptr, doc_, package_.Get(), &elements_);
        root_.Layout(size);
    }
    template <typename T> T* Element(const char* name)
    {
        // The EXPECT only records a failure and goes on. An element of another class also comes
        // back as null, through the dynamic_cast, so the result needs a check before use.
        CVdkObject* element = elements_[name];
        EXPECT_NE(element, nullptr) << name;
        return dynamic_cast<T*>(element);
    }

    // Members are destroyed in reverse order: the map and the tree go first, then the package
    // reference, and the temporary directory last, after everything that came from its file.
    test::TempDir temp_;
    std::string packagePath_;
    CVdkPackageRef package_;
    CVdkDocument doc_;
    CVdkObject root_{VDK_KIND_CONTAINER};
    VdkElementMap elements_;
};

TEST_F(ImageElementTest, ImageElementsTakeTheSizeOfTheirImageOrPart)
{
    // Numbers after "@" are left, top, right and bottom, so Part is 6 - 2 = 4 wide and 4 - 2 = 2
    // high. Narrow sets only its width and keeps the image's height of 6. Named puts a package
    // path and a colon before the stream path.
    Build("[Whole]\ntype=image\nsrc=el/cells.png\n"
          "[Part]\ntype=Bitmap\nsrc=el/cells.png@{2, 2, 6, 4}\ny=10\n"
          "[Narrow]\ntype=image\nsrc=el/cells.png\nwidth=2\ny=20\n"
          "[Icon]\ntype=icon\nsrc=el/i.ico\ny=30\n"
          "[Named]\ntype=image\nsrc=" + packagePath_ + ":el/solid.png\nx=20\n"
          "[Missing]\ntype=image\nsrc=el/none.png\nx=30\n",
          SIZE{40, 50});
    struct Case {
        const char* name;
        RECT rect;
    } cases[] = {
        {"Whole", {0, 0, 6, 6}},  {"Part", {0, 10, 4, 12}},  {"Narrow", {0, 20, 2, 26}},
        {"Icon", {0, 30, 16, 46}}, {"Named", {20, 0, 22, 2}},
    };
    for (const Case& c : cases) {
        CVdkImage* image = Element<CVdkImage>(c.name);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_TRUE(EqualRect(&image->GetRect(), &c.rect)) << c.name << " " << image->GetRect().left << ","
                                                            << image->GetRect().top << ","
                                                            << image->GetRect().right << ","
                                                            << image->GetRect().bottom;
    }
    CVdkImage* missing = Element<CVdkImage>("Missing");
    ASSERT_NE(missing, nullptr); // an image that cannot be loaded still makes its element
    EXPECT_EQ(missing->GetImage().handle, nullptr);
    // Kind 1 marks a record whose handle is an icon; bitmaps have kind 0.
    EXPECT_EQ(Element<CVdkImage>("Icon")->GetImage().kind, 1);

    // Centred in a band of 21 pixels from y 100: (21 - 2) / 2 = 9 below its
    // top, placed as usual across.
    CVdkImage* named = Element<CVdkImage>("Named");
    named->CenterVertically(RECT{0, 100, 40, 121});
    const RECT centred = {20, 109, 22, 111};
    EXPECT_TRUE(EqualRect(&named->GetRect(), &centred));
    // Undoes the centring, so that the probe at 21, 1 below finds the image at its layout position
    // again.
    named->Layout(SIZE{40, 50});

    test::Canvas canvas(40, 50);
    root_.Paint(nullptr, canvas.Dc());
    EXPECT_EQ(canvas.Pixel(5, 5), kCells[8]);
    EXPECT_EQ(canvas.Pixel(0, 10), kCells[4]); // the part starts at 2, 2 of the image
    // Column 3, row 1 of the part is image pixel 5, 3, in cell (3 / 2) * 3 + 5 / 2 = 5.
    EXPECT_EQ(canvas.Pixel(3, 11), kCells[5]);
    EXPECT_EQ(canvas.Pixel(1, 20), kCells[0]);
    EXPECT_EQ(canvas.Pixel(2, 20), RGB(255, 255, 255)); // only "width" columns
    EXPECT_EQ(canvas.Pixel(8, 38), RGB(0, 255, 0));     // the icon
    EXPECT_EQ(canvas.Pixel(21, 1), RGB(10, 20, 30));
}

// Each part shows the cell at its own place in the frame. The "bounds" values are x, y, width and
// height, unlike the corners after "@", so the middle's 2,2,4,4 is again a 2 x 2 cell.
const char kFrame[] =
    "[Frame]\ntype=DynamicImage\nx=2\ny=3\n"
    "src.lt=el/cells.png\nbounds.lt=0,0,2,2\n"
    "src.top=el/cells.png\nbounds.top=2,0,2,2\n"
    "src.rt=el/cells.png\nbounds.rt=4,0,2,2\n"
    "src.left=el/cells.png\nbounds.left=0,2,2,2\n"
    "src.middle=el/cells.png@{2,2,4,4}\n"
    "src.right=el/cells.png\nbounds.right=4,2,2,2\n"
    "src.lb=el/cells.png\nbounds.lb=0,4,2,2\n"
    "src.bottom=el/cells.png\nbounds.bottom=2,4,2,2\n"
    "src.rb=el/cells.png\nbounds.rb=4,4,2,2\n";

TEST_F(ImageElementTest, NinePartFramePlacesCornersAndTilesEdges)
{
    Build(kFrame, SIZE{14, 12}); // the frame is 12 x 9 at 2, 3
    CVdkDynamicImage* frame = Element<CVdkDynamicImage>("Frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetKind(), VDK_KIND_NINEPART);
    for (int i = 0; i < kVdkNineParts; ++i)
        EXPECT_TRUE(frame->GetPart(i).present) << i;

    test::Canvas canvas(14, 12);
    root_.Paint(nullptr, canvas.Dc());
    // The corners take 2 x 2 pixels each. That leaves columns 4 to 11 (12 - 4 = 8) for the top and
    // bottom edges and rows 5 to 9 (9 - 4 = 5) for the sides; the probes sit at the ends of these
    // ranges.
    struct Probe {
        int x, y, cell;
    } probes[] = {
        {2, 3, 0},   {3, 4, 0},   {4, 3, 1},   {11, 4, 1},  {12, 3, 2},  {13, 4, 2}, // top row
        {2, 5, 3},   {3, 9, 3},   {4, 5, 4},   {11, 9, 4},  {12, 5, 5},  {13, 9, 5}, // middle band
        {2, 10, 6},  {3, 11, 6},  {4, 10, 7},  {11, 11, 7}, {12, 10, 8}, {13, 11, 8}, // bottom row
    };
    for (const Probe& p : probes)
        EXPECT_EQ(canvas.Pixel(p.x, p.y), kCells[p.cell]) << p.x << "," << p.y;
    EXPECT_EQ(canvas.Pixel(1, 3), RGB(255, 255, 255));

    // Moving keeps the composed bitmap; a new size composes again at the
    // next paint.
    const HGDIOBJ composed = frame->GetImage().handle;
    ASSERT_NE(composed, nullptr);
    frame->SetRect(RECT{0, 0, 12, 9});
    EXPECT_EQ(frame->GetImage().handle, composed);
    frame->SetRect(RECT{0, 0, 7, 6});
    EXPECT_EQ(frame->GetImage().handle, nullptr);
    test::Canvas small(8, 8);
    frame->Paint(nullptr, small.Dc());
    EXPECT_EQ(frame->GetImage().width, 7);
    // At 7 x 6 the middle has 3 columns from x 2 and 2 rows from y 2, so its second tile is cut
    // after one column.
    EXPECT_EQ(small.Pixel(6, 5), kCells[8]);
    EXPECT_EQ(small.Pixel(2, 2), kCells[4]);
    EXPECT_EQ(small.Pixel(4, 2), kCells[4]); // the middle is tiled, 3 columns wide
    EXPECT_EQ(small.Pixel(7, 7), RGB(255, 255, 255));

    // Replacing every part's image at once.
    // Every part keeps its source rectangle, so the new image must cover
    // them all.
    frame->SetPart("*", packagePath_.c_str(), "el/solid6.png", true);
    EXPECT_EQ(frame->GetImage().handle, nullptr);
    test::Canvas solid(8, 8);
    frame->Paint(nullptr, solid.Dc());
    // All 42 pixels of the frame have the new colour, and the other 22 of the canvas do not.
    EXPECT_EQ(solid.Count([](COLORREF c) { return c == RGB(10, 20, 30); }), 7 * 6);
}

TEST_F(ImageElementTest, NinePartBoundsAndActualSize)
{
    Build("[Odd]\ntype=DynamicImage\nwidth=5\nheight=4\nuseActualSize=1\n"
          "src.top=el/cells.png\nbounds.top=-1,0,2,2\n"
          "src.left=el/cells.png\nbounds.left=0,0,0,2\n"
          "src.right=el/i.ico\n"
          "src.middle=el/cells.png\nbounds.middle=2,2,2,2\n"
          "[Only]\ntype=DynamicImage\ny=10\nheight=3\nsrc.middle=el/cells.png@{0,0,2,2}\n",
          SIZE{20, 20});
    CVdkDynamicImage* odd = Element<CVdkDynamicImage>("Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(odd->UsesActualSize());
    EXPECT_FALSE(odd->GetPart(VDK_TOP).present);   // negative x
    EXPECT_FALSE(odd->GetPart(VDK_LEFT).present);  // zero width
    EXPECT_FALSE(odd->GetPart(VDK_RIGHT).present); // icons are ignored
    EXPECT_TRUE(odd->GetPart(VDK_MIDDLE).present);
    // With useActualSize the frame ignores the larger rectangle and stays at its 5 x 4.
    odd->SetRect(RECT{0, 0, 20, 20});
    const RECT kept = {0, 0, 5, 4};
    EXPECT_TRUE(EqualRect(&odd->GetRect(), &kept));

    test::Canvas canvas(20, 20);
    root_.Paint(nullptr, canvas.Dc());
    // Rejected parts take no room: the middle fills all 20 pixels of the frame, with no border
    // left for the top, left or right part.
    EXPECT_EQ(canvas.Count([](COLORREF c) { return c == kCells[4]; }, RECT{0, 0, 20, 5}), 5 * 4);
    // Only a middle: it covers the whole frame (20 x 3 at y 10).
    EXPECT_EQ(canvas.Count([](COLORREF c) { return c == kCells[0]; }, RECT{0, 10, 20, 13}), 20 * 3);
}

// Type names match in any case, and "bitmap" and "icon" give the same kind as "image". No fixture
// is needed, since creating an element loads nothing from a package here.
TEST(ImageElementFactory, MakesTheImageKinds)
{
    struct Case {
        const char* type;
        BYTE kind;
    } cases[] = {{"image", VDK_KIND_IMAGE}, {"BITMAP", VDK_KIND_IMAGE}, {"Icon", VDK_KIND_IMAGE},
                 {"dynamicimage", VDK_KIND_NINEPART}};
    for (const Case& c : cases) {
        std::unique_ptr<CVdkObject> element = VdkCreateObject(c.type);
        ASSERT_NE(element, nullptr) << c.type;
        EXPECT_EQ(element->GetKind(), c.kind) << c.type;
    }
}

} // namespace
