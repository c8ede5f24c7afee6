/*
 * Checks how image paths become cache keys, how PNG, BMP and icon streams are loaded, and how the
 * results are blitted, copied and tiled. The loading tests write a package, open it and ask for
 * images by path. Since the cache outlives each test, they compare its entry count with one taken
 * just before loading, not with a fixed number. The drawing tests bypass the cache: Dib holds a
 * bitmap of its own, and the drawing functions write either to a device context or, when one is
 * passed, to a target DIB.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <thread>

#include "SkinTestFiles.h"
#include "TestCanvas.h"
#include "TestImages.h"
#include "VdkImage.h"
#include "VdkPackage.h"

namespace {

// A package per fixture; image cache keys are unique per test because the
// cache lives for the whole test program.
class ImageTest : public ::testing::Test {
protected:
    // A failure to write the file is only recorded here, so callers assert on the returned
    // reference. Two packages in one test need different names, because both files go into the
    // same directory.
    CVdkPackageRef Open(const FileList& files, const char* name = "Images.vdk")
    {
        const std::string path = MakePackage(temp_, name, files);
        EXPECT_FALSE(path.empty());
        return VdkOpenPackage(path.c_str(), kVdkPackageMode);
    }
    std::string PackagePath(const char* name) const { return temp_.Path() + "\\" + name; }

    test::TempDir temp_;
};

const std::vector<uint8_t> kHalfOrange = {200, 100, 50, 128};

TEST_F(ImageTest, ResolvesPathsToCacheKeysAndRectangles)
{
    // A rectangle with fewer than four numbers counts as none, but its text is still cut from the
    // key. With no rectangle the right and bottom are INT_MAX, to be clamped once the image size
    // is known. A backslash also ends the directory part, though the inserted separator is a
    // forward slash.
    struct Case {
        const char* path;
        const char* key;
        RECT rect;
    } cases[] = {
        {"img/a.png@{1,2,3,4}", "img/HiColor/a.png", {1, 2, 3, 4}},
        {"img/a.png@{1,2,3}", "img/HiColor/a.png", {0, 0, INT_MAX, INT_MAX}},
        {"a.png", "HiColor/a.png", {0, 0, INT_MAX, INT_MAX}},
        {"x\\a.png", "x\\HiColor/a.png", {0, 0, INT_MAX, INT_MAX}},
    };
    ASSERT_TRUE(VdkIsHiColorScreen()); // Xvfb runs at 24 bits
    for (const Case& c : cases) {
        // The nines show that the rectangle is written in every case, even when the path has none.
        RECT rect = {9, 9, 9, 9};
        EXPECT_EQ(VdkResolveImagePath(c.path, &rect, true), c.key) << c.path;
        EXPECT_TRUE(EqualRect(&rect, &c.rect)) << c.path;
    }
    // With false as the last argument no colour directory is inserted. The rectangle pointer may
    // be null, and a null path gives an empty key.
    EXPECT_EQ(VdkResolveImagePath("a.png@{1,2,3,4}", nullptr, false), "a.png");
    EXPECT_EQ(VdkResolveImagePath(nullptr, nullptr, true), "");
}

TEST_F(ImageTest, LoadsAPngOnceAsAPremultipliedDib)
{
    const std::string png = testimg::RgbaPng(2, 1, {200, 100, 50, 128, 0, 0, 255, 255});
    // The LoColor stream is no image, so choosing it by mistake would make the load fail.
    CVdkPackageRef first = Open({{"load/HiColor/a.png", png}, {"load/LoColor/a.png", "not this one"}}, "one.vdk");
    // The 100 bytes are 5 * 5 pixels of 4 bytes. The different size shows which package an image
    // came from.
    CVdkPackageRef second = Open({{"load/HiColor/a.png", testimg::RgbaPng(5, 5, std::vector<uint8_t>(100, 9))}},
                                 "two.vdk");
    ASSERT_TRUE(first && second);
    const size_t before = VdkGetImageCacheCount();

    RECT rect;
    const VdkImageHandle image = VdkLoadImage(first.Get(), "load/a.png@{1,0,99,99}", &rect);
    ASSERT_NE(image.handle, nullptr);
    ASSERT_NE(image.bits, nullptr);
    EXPECT_EQ(image.kind, 0);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    // The right edge of 99 is cut to the width of 2 and the bottom to the height of 1.
    const RECT clamped = {1, 0, 2, 1};
    EXPECT_TRUE(EqualRect(&rect, &clamped));
    const uint8_t* bytes = static_cast<const uint8_t*>(image.bits);
    // Bytes are in B, G, R, A order with the colours scaled by alpha: 50 * 128 / 255 is 25, 100
    // gives 50 and 200 gives 100. The opaque blue pixel keeps its full value.
    const uint8_t expected[8] = {25, 50, 100, 128, 255, 0, 0, 255};
    EXPECT_EQ(memcmp(bytes, expected, 8), 0);

    // The same resolved path from another package, with another rectangle
    // or none: the first package's image, one cache entry.
    RECT whole;
    // The key ignores case, so this finds the first entry. The width of 2, not 5, shows that the
    // second package was not read.
    const VdkImageHandle again = VdkLoadImage(second.Get(), "LOAD/A.PNG", &whole);
    EXPECT_EQ(again.handle, image.handle);
    EXPECT_EQ(whole.right, 2);
    // A cached image is found without any package.
    EXPECT_EQ(VdkLoadImage(nullptr, "load/a.png", nullptr).handle, image.handle);
    EXPECT_EQ(VdkGetImageCacheCount(), before + 1);

    // Missing streams give an empty record and are not cached.
    EXPECT_EQ(VdkLoadImage(first.Get(), "load/missing.png", nullptr).handle, nullptr);
    EXPECT_EQ(VdkLoadImage(first.Get(), "", nullptr).handle, nullptr);
    EXPECT_EQ(VdkGetImageCacheCount(), before + 1);
}

TEST_F(ImageTest, FallsBackToBmpAndLoadsIconsFromMemory)
{
    const std::string bmp = testimg::Bmp24(3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    CVdkPackageRef package = Open({{"fb/HiColor/b.bmp", bmp},
                                   {"fb/HiColor/i.ico", testimg::Ico32({16, 32}, 0xFF0000FFu)}});
    ASSERT_TRUE(package);
    const VdkImageHandle image = VdkLoadImage(package.Get(), "fb/b.bmp", nullptr);
    ASSERT_NE(image.handle, nullptr);
    // A BMP gives a record without a pointer to its pixels, while a decoded PNG has one. Code that
    // reads pixels directly has to check for this.
    EXPECT_EQ(image.bits, nullptr);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    test::Canvas canvas(4, 4);
    EXPECT_TRUE(VdkBlitImage(canvas.Dc(), 0, 0, 3, 2, image, 0, 0, SRCCOPY, nullptr));
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(3, 0), RGB(255, 255, 255));

    const size_t before = VdkGetImageCacheCount();
    HICON icon = VdkLoadIcon(package.Get(), "fb/i.ico", 32);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(VdkGetIconSize(icon).cx, 32);
    // Cached at the size of its first load.
    EXPECT_EQ(VdkLoadIcon(package.Get(), "fb/i.ico", 16), icon);
    EXPECT_EQ(VdkGetImageCacheCount(), before + 1);
    test::Canvas iconCanvas(32, 32);
    DrawIconEx(iconCanvas.Dc(), 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(iconCanvas.Pixel(5, 5), RGB(0, 0, 255));

    // By package name, as the shell loads images it places itself.
    const std::string name = PackagePath("Images.vdk");
    // The stream path alone is the key, so loading by package file name returns the entries cached
    // above, and the size of 16 has no effect on the 32-pixel icon.
    const VdkImageHandle byName = VdkLoadImageFile(name.c_str(), "fb/i.ico", 16, nullptr);
    EXPECT_EQ(byName.kind, 1);
    EXPECT_EQ(byName.handle, icon);
    EXPECT_EQ(VdkLoadImageFile(name.c_str(), "fb/b.bmp", 0, nullptr).handle, image.handle);
    EXPECT_EQ(VdkLoadImageFile("no such package.vdk", "fb/b.bmp", 0, nullptr).handle, nullptr);

    const std::string small = testimg::Ico32({16}, 0xFF00FF00u);
    // This call bypasses the cache, so the test owns the icon and destroys it. The icon loaded
    // above belongs to the cache and must not be destroyed here. A size of 0 is accepted and gives
    // the file's only image, 16 pixels wide.
    HICON fresh = VdkLoadIconData(small.data(), small.size(), 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(VdkGetIconSize(fresh).cx, 16);
    DestroyIcon(fresh);
}

TEST_F(ImageTest, IconsWithPngImagesLoad)
{
    // An icon file whose one entry is a 24 x 24 PNG.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 24 * 24; ++i)
        rgba.insert(rgba.end(), {0, 200, 0, 255});
    const std::string png = testimg::RgbaPng(24, 24, rgba);
    // The 6-byte header and one 16-byte directory entry make 22 bytes, which is also the image
    // offset stored at 18. Fields not set below stay zero.
    std::string ico(22, '\0');
    testimg::PutLe16(ico, 2, 1);
    testimg::PutLe16(ico, 4, 1);
    ico[6] = 24;
    ico[7] = 24;
    testimg::PutLe16(ico, 10, 1);
    testimg::PutLe16(ico, 12, 32);
    testimg::PutLe32(ico, 14, static_cast<uint32_t>(png.size()));
    testimg::PutLe32(ico, 18, 22);
    ico += png;
    HICON icon = VdkLoadIconData(ico.data(), ico.size(), 24);
    ASSERT_NE(icon, nullptr);
    test::Canvas canvas(24, 24);
    DrawIconEx(canvas.Dc(), 0, 0, icon, 24, 24, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.Pixel(12, 12), RGB(0, 200, 0));
    DestroyIcon(icon);
}

TEST_F(ImageTest, TwoThreadsLoadingOneImageShareOneEntry)
{
    CVdkPackageRef package = Open({{"threads/HiColor/t.png", testimg::RgbaPng(64, 64, std::vector<uint8_t>(64 * 64 * 4, 77))}});
    ASSERT_TRUE(package);
    const size_t before = VdkGetImageCacheCount();
    // Each thread writes its own slot, so no lock is needed.
    HGDIOBJ seen[2] = {};
    std::thread other([&] { seen[1] = VdkLoadImage(package.Get(), "threads/t.png", nullptr).handle; });
    seen[0] = VdkLoadImage(package.Get(), "threads/t.png", nullptr).handle;
    // The join has to precede the checks: seen[1] is complete only then, and an ASSERT that
    // returned early with the thread still joinable would end the whole program.
    other.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(VdkGetImageCacheCount(), before + 1);
}

TEST_F(ImageTest, HostileFilesLoadNothingAndStayOutOfTheCache)
{
    const std::vector<testimg::Hostile> files = testimg::HostileImages();
    FileList list;
    for (size_t i = 0; i < files.size(); ++i)
        list.push_back({"bad/HiColor/" + std::to_string(i) + ".img", files[i].data});
    CVdkPackageRef package = Open(list);
    ASSERT_TRUE(package);
    const size_t before = VdkGetImageCacheCount();
    // Each file is tried through the cached image and icon loads, the icon loader for memory and
    // the PNG decoder itself. None may yield a handle, and the entry count at the end shows that
    // failures leave no empty records behind.
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string path = "bad/" + std::to_string(i) + ".img";
        EXPECT_EQ(VdkLoadImage(package.Get(), path.c_str(), nullptr).handle, nullptr) << files[i].name;
        EXPECT_EQ(VdkLoadIcon(package.Get(), path.c_str(), 16), nullptr) << files[i].name;
        HICON icon = VdkLoadIconData(files[i].data.data(), files[i].data.size(), 16);
        EXPECT_EQ(icon, nullptr) << files[i].name;
        if (icon)
            DestroyIcon(icon);
        // A new decoder for each file keeps one result from affecting the next. After a failed
        // load it must have no bitmap to hand out.
        CVdkPngImage decoder;
        EXPECT_FALSE(decoder.LoadFromMemory(files[i].data.data(), files[i].data.size())) << files[i].name;
        EXPECT_EQ(decoder.GetDib(nullptr, nullptr), nullptr) << files[i].name;
    }
    EXPECT_EQ(VdkGetImageCacheCount(), before);
}

// A 32-bit DIB record made from RGBA pixels, owned by the test.
class Dib {
public:
    Dib(int width, int height, const std::vector<uint8_t>& rgba)
    {
        const std::string png = testimg::RgbaPng(width, height, rgba);
        CVdkPngImage decoder;
        EXPECT_TRUE(decoder.LoadFromMemory(png.data(), png.size()));
        // Detaching moves ownership from the decoder to this object, so the bitmap outlives the
        // local decoder.
        image_.handle = decoder.DetachDib(&image_.bits);
        image_.width = width;
        image_.height = height;
    }
    // Makes a blank target. The tests rely on its pixels starting as 0 to recognise places that
    // were not written.
    explicit Dib(SIZE size)
    {
        image_.handle = Create32BitDib(size, &image_.bits, nullptr);
        image_.width = size.cx;
        image_.height = size.cy;
    }
    ~Dib() { DeleteObject(image_.handle); }
    // A copy would delete the same bitmap a second time.
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;

    const VdkImageHandle& Get() const { return image_; }
    // B, G, R, A of a pixel counted from the top row.
    uint32_t Pixel(int x, int y) const
    {
        // GDI may batch its drawing, so it has to be flushed before the bits are read directly.
        GdiFlush();
        // Rows are stored bottom up. In a 2 x 2 bitmap, pixel 1, 0 is at index (2 - 1 - 0) * 2 + 1
        // = 3. Read as one number, the value is 0xAARRGGBB.
        return static_cast<const uint32_t*>(image_.bits)[size_t(image_.height - 1 - y) * image_.width + x];
    }

private:
    VdkImageHandle image_;
};

TEST_F(ImageTest, BlendsAndCopiesDibs)
{
    // Opaque red, transparent, half-transparent blue.
    Dib strip(3, 1, {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 128});
    test::Canvas canvas(6, 2);
    // A negative source x counts as 0, so red, the first pixel, lands at x 1. The 10 x 10 size is
    // cut to the 3 x 1 pixels of the strip.
    EXPECT_TRUE(VdkBlitImage(canvas.Dc(), 1, 1, 10, 10, strip.Get(), -4, 0, SRCCOPY, nullptr));
    EXPECT_EQ(canvas.Pixel(0, 1), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(2, 1), RGB(255, 255, 255)); // transparent leaves the background
    const COLORREF half = canvas.Pixel(3, 1);
    // Blue at alpha 128 over white leaves 255 - 128 = 127 of the red, while blue adds up to 128 +
    // 127 = 255. The tolerance allows for rounding.
    EXPECT_NEAR(GetRValue(half), 127, 2);
    EXPECT_EQ(GetBValue(half), 255);
    EXPECT_EQ(canvas.Pixel(4, 1), RGB(255, 255, 255)); // clipped to the image's 3 columns
    // Source column 3 is just past the last one, so nothing is left to draw and the call returns
    // false.
    EXPECT_FALSE(VdkBlitImage(canvas.Dc(), 0, 0, 1, 1, strip.Get(), 3, 0, SRCCOPY, nullptr));

    // Copying into a DIB is unblended and clipped to the target.
    Dib target(SIZE{2, 2});
    EXPECT_TRUE(VdkBlitImage(nullptr, 1, 1, 3, 1, strip.Get(), 1, 0, SRCCOPY, &target.Get()));
    EXPECT_EQ(target.Pixel(1, 1), 0u);         // the transparent pixel, copied as is
    EXPECT_EQ(target.Pixel(0, 1), 0u);         // untouched
    EXPECT_FALSE(VdkCopyDibRect(target.Get(), 2, 0, 1, 1, strip.Get(), 0, 0));
    // A negative target x becomes 0 without shifting the source, so source column 2 lands in
    // column 0. The width drops to 1, as the strip has no further column.
    EXPECT_TRUE(VdkCopyDibRect(target.Get(), -1, 0, 2, 1, strip.Get(), 2, 0));
    EXPECT_EQ(target.Pixel(0, 0), 0x80000080u); // premultiplied blue at alpha 128
}

TEST_F(ImageTest, TilesFromTheCornerAndClipsAtTheEdges)
{
    Dib strip(3, 1, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255});
    VdkImagePart part;
    part.image = strip.Get();
    part.source = RECT{0, 0, 3, 1};
    const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

    test::Canvas canvas(12, 5);
    // The pattern starts at the corner of the filled rectangle, not of the canvas, hence x - 1
    // below. Ten columns hold three whole tiles and one column of a fourth.
    VdkTileImage(canvas.Dc(), 1, 1, 10, 3, part, nullptr);
    for (int y = 1; y < 4; ++y) {
        for (int x = 1; x < 11; ++x)
            EXPECT_EQ(canvas.Pixel(x, y), colours[(x - 1) % 3]) << x << "," << y;
    }
    const RECT ink = canvas.InkBounds(RGB(255, 255, 255));
    const RECT expectedInk = {1, 1, 11, 4};
    EXPECT_TRUE(EqualRect(&ink, &expectedInk));

    // Into a DIB target: tiles copied one by one, cut at the target's edge.
    Dib target(SIZE{5, 2});
    part.source = RECT{1, 0, 3, 1}; // green, blue
    // The 50 x 50 area is cut to the single row and five columns of the target that remain. Green
    // falls on even columns, so column 4 starts a third tile that is cut after one pixel.
    VdkTileImage(nullptr, 0, 1, 50, 50, part, &target.Get());
    EXPECT_EQ(target.Pixel(0, 1), 0xFF00FF00u);
    EXPECT_EQ(target.Pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(target.Pixel(4, 1), 0xFF00FF00u);
    EXPECT_EQ(target.Pixel(0, 0), 0u);

    // A one-pixel part of a device-dependent bitmap fills with its colour.
    HBITMAP bitmap = CreateBitmap(2, 1, 1, 32, nullptr);
    // The values read 0x00RRGGBB, so the second pixel is the colour AB, CD, EF with a zero top
    // byte.
    const DWORD pixels[2] = {0x00123456, 0x00ABCDEF};
    SetBitmapBits(bitmap, sizeof(pixels), pixels);
    VdkImagePart one;
    one.image.handle = bitmap;
    one.image.width = 2;
    one.image.height = 1;
    one.source = RECT{1, 0, 2, 1};
    test::Canvas filled(6, 6);
    VdkTileImage(filled.Dc(), 1, 2, 4, 3, one, nullptr);
    // The 4 x 3 area gives 12 pixels.
    EXPECT_EQ(filled.Count([](COLORREF c) { return c == RGB(0xAB, 0xCD, 0xEF); }), 12);
    Dib fillTarget(SIZE{3, 3});
    VdkTileImage(nullptr, 2, 2, 5, 5, one, &fillTarget.Get());
    // Filling a DIB sets alpha to 255, although the source pixel's top byte is 0. Only the corner
    // pixel of the 5 x 5 area lies inside the target.
    EXPECT_EQ(fillTarget.Pixel(2, 2), 0xFFABCDEFu);
    EXPECT_EQ(fillTarget.Pixel(1, 2), 0u);
    DeleteObject(bitmap);
}

} // namespace
