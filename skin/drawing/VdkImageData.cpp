#include "VdkImageData.h"

#include <png.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the pixel conversions assume a little-endian machine"
#endif

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "VdkText.h"
#include "VdkValues.h"

namespace {

uint32_t ReadLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t ReadLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int32_t ReadLeInt32(const uint8_t* p)
{
    return static_cast<int32_t>(ReadLe32(p));
}

// The PNG data after its signature, handed out to libpng piece by piece.
struct MemoryReader {
    const uint8_t* begin;
    const uint8_t* data;
    size_t left;
};

// libpng asks for exactly the bytes it needs. A chunk may claim more data
// than the file holds: handing over what is left and carrying on makes
// libpng 1.6 ask again for ever, so running out is an error.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (!reader || length > reader->left)
        png_error(png, "read past the end of the data");
    memcpy(out, reader->data, length);
    reader->data += length;
    reader->left -= length;
}

uint32_t ReadBe32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

#if defined(__SSE2__)
// Loads and stores of one pixel's bytes, widened to 16-bit lanes.
// A three-byte pixel is loaded with the byte after it (the rows lie in a
// buffer with a byte to spare after the last), whose lane is never stored.
__m128i LoadPixel(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
}

template <int Bpp>
void StorePixel(uint8_t* p, __m128i v)
{
    const uint32_t packed = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    if (Bpp == 4) {
        memcpy(p, &packed, 4);
    } else {
        const uint16_t low = uint16_t(packed);
        memcpy(p, &low, 2);
        p[2] = uint8_t(packed >> 16);
    }
}

__m128i Abs16(__m128i v)
{
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}
#endif

// The Paeth filter byte by byte, without branches; false: nothing went to a
// DIB.
template <int Bpp>
bool UnfilterPaethBytes(uint8_t* row, const uint8_t* prev, size_t bytes)
{
    for (size_t i = 0; i < bytes; i += Bpp) {
        for (int k = 0; k < Bpp; ++k) {
            const int a = i ? row[i + k - Bpp] : 0, b = prev[i + k], c = i ? prev[i + k - Bpp] : 0;
            const int pa = b - c, pb = a - c, pc = pa + pb;
            const int absA = pa < 0 ? -pa : pa, absB = pb < 0 ? -pb : pb, absC = pc < 0 ? -pc : pc;
            const int notA = -int((absA > absB) | (absA > absC));
            const int notB = -int(absB > absC);
            const int nearer = (b & ~notB) | (c & notB);
            row[i + k] = uint8_t(row[i + k] + ((a & ~notA) | (nearer & notA)));
        }
    }
    return false;
}

// The Paeth filter, a pixel at a time: each pixel depends on the one
// before, but its Bpp bytes are worked out side by side, without branches
// (with SSE2 in the lanes of one register). The predictor p = a + b - c
// gives |p - a| = |b - c|, |p - b| = |a - c| and |p - c| = |b - c + a - c|.
// With SSE2 each pixel also goes to `dib` as premultiplied B, G, R, A
// while it is in the register (the filter of most rows of drawn images),
// and the answer is true; otherwise `dib` is not written.
template <int Bpp>
bool UnfilterPaeth(uint8_t* row, const uint8_t* prev, size_t bytes, uint8_t* dib)
{
#if defined(__SSE2__)
    if (Bpp < 3)
        return UnfilterPaethBytes<Bpp>(row, prev, bytes);
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    const __m128i colour = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1);
    const __m128i opaque = _mm_set_epi16(0, 0, 0, 0, 255, 0, 0, 0);
    const __m128i one = _mm_set1_epi16(1);
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    for (size_t i = 0; i < bytes; i += Bpp, dib += 4) {
        const __m128i b = LoadPixel(prev + i);
        const __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
        const __m128i absA = Abs16(pa), absB = Abs16(pb), absC = Abs16(_mm_add_epi16(pa, pb));
        const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(absA, absB), _mm_cmpgt_epi16(absA, absC));
        const __m128i notB = _mm_cmpgt_epi16(absB, absC);
        const __m128i nearer = _mm_or_si128(_mm_andnot_si128(notB, b), _mm_and_si128(notB, c));
        const __m128i predictor = _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, nearer));
        a = _mm_and_si128(_mm_add_epi16(LoadPixel(row + i), predictor), lowByte);
        StorePixel<Bpp>(row + i, a);
        c = b;

        __m128i pixel;
        if (Bpp == 4) {
            // x * alpha / 255 as in VdkRgbaToPremultipliedBgra: (x + 1 + (x >> 8)) >> 8
            // stays below 65536 in a 16-bit lane.
            const __m128i x = _mm_mullo_epi16(a, _mm_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 3, 3)));
            const __m128i scaled = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
            pixel = _mm_or_si128(_mm_and_si128(scaled, colour), _mm_andnot_si128(colour, a));
        } else {
            pixel = _mm_or_si128(_mm_and_si128(a, colour), opaque);
        }
        pixel = _mm_shufflelo_epi16(pixel, _MM_SHUFFLE(3, 0, 1, 2));
        const uint32_t packed = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, pixel)));
        memcpy(dib, &packed, 4);
    }
    return true;
#else
    (void)dib;
    return UnfilterPaethBytes<Bpp>(row, prev, bytes);
#endif
}

// Rows of RGB or RGBA pixels with 8-bit samples (3 or 4 bytes a pixel) or
// of palette indices (1 byte for filtering) unfiltered in place. `prev` is the row above, already unfiltered (zeros
// above the first row). A filter byte above 4 gives false. `converted` is
// set when the row went to `dib` too (see UnfilterPaeth).
template <int Bpp>
bool UnfilterRow(uint8_t filter, uint8_t* row, const uint8_t* prev, size_t bytes, uint8_t* dib, bool* converted)
{
    *converted = false;
    switch (filter) {
    case 0:
        return true;
    case 1: // left neighbour
        for (size_t i = Bpp; i < bytes; ++i)
            row[i] = uint8_t(row[i] + row[i - Bpp]);
        return true;
    case 2: // the byte above
        for (size_t i = 0; i < bytes; ++i)
            row[i] = uint8_t(row[i] + prev[i]);
        return true;
    case 3: // mean of left and above
        for (size_t i = 0; i < Bpp; ++i)
            row[i] = uint8_t(row[i] + (prev[i] >> 1));
        for (size_t i = Bpp; i < bytes; ++i)
            row[i] = uint8_t(row[i] + ((row[i - Bpp] + prev[i]) >> 1));
        return true;
    case 4: // whichever of left, above and above-left is nearest to left + above - above-left
        *converted = UnfilterPaeth<Bpp>(row, prev, bytes, dib);
        return true;
    default:
        return false;
    }
}

// One chunk of a PNG held in memory, as libpng's reader checks it: a length
// of at most 2^31 - 1 and within libpng's limit, a type of four letters,
// the data and the CRC inside the file.
struct PngChunk {
    uint32_t type;
    const uint8_t* data;
    uint32_t length;
    bool crcOk;
};

const uint32_t kPngIdat = 0x49444154, kPngIend = 0x49454E44, kPngIhdr = 0x49484452;

class PngChunkWalk {
public:
    PngChunkWalk(const uint8_t* at, size_t left, uint64_t idatLimit) : at_(at), left_(left), idatLimit_(idatLimit) {}

    bool Next(PngChunk& chunk)
    {
        if (left_ < 8)
            return false;
        const uint32_t length = ReadBe32(at_);
        chunk.type = ReadBe32(at_ + 4);
        if (length > 0x7FFFFFFFu)
            return false;
        for (int i = 0; i < 4; ++i) {
            const uint8_t c = at_[4 + i];
            if (c < 65 || c > 122 || (c > 90 && c < 97))
                return false;
        }
        // libpng holds any chunk but the image data to 8,000,000 bytes;
        // image data to what the image's rows could take, deflated.
        const uint64_t limit = chunk.type == kPngIdat ? std::max<uint64_t>(8000000, idatLimit_) : 8000000;
        if (length > limit || left_ - 8 < uint64_t(length) + 4)
            return false;
        chunk.data = at_ + 8;
        chunk.length = length;
        chunk.crcOk = crc32(crc32(0, nullptr, 0), at_ + 4, length + 4) == ReadBe32(at_ + 8 + length);
        at_ += size_t(length) + 12;
        left_ -= size_t(length) + 12;
        return true;
    }

private:
    const uint8_t* at_;
    size_t left_;
    uint64_t idatLimit_;
};

// The zlib stream of the image data; ended by its destructor.
class Inflater {
public:
    Inflater() = default;
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater()
    {
        if (open_)
            inflateEnd(&z_);
    }
    bool Open()
    {
        // Window size from the stream's header, as libpng asks; the Adler-32
        // at its end is not checked, as with libpng's PNG_IGNORE_ADLER32.
        open_ = inflateInit2(&z_, 0) == Z_OK;
        return open_ && inflateValidate(&z_, 0) == Z_OK;
    }
    z_stream& Stream() { return z_; }

private:
    z_stream z_ = {};
    bool open_ = false;
};

// The largest image data chunk libpng accepts for these rows
// (png_check_chunk_length: the rows' bytes and deflate's overhead).
uint64_t IdatLimit(uint32_t width, uint32_t height, int channels)
{
    uint64_t rowFactor = uint64_t(width) * channels + 1;
    uint64_t limit = height > 0xFFFFFFFFu / rowFactor ? 0x7FFFFFFFu : uint64_t(height) * rowFactor;
    rowFactor = std::min<uint64_t>(rowFactor, 32566);
    limit += 6 + 5 * (limit / rowFactor + 1);
    return std::min<uint64_t>(limit, 0x7FFFFFFFu);
}

// Palette indices of `depth` bits (1, 2, 4 or 8, the leftmost pixel in the
// high bits) to the DIB pixels of a table of 256.
void PaletteToBgra(const uint8_t* in, uint8_t* out, uint32_t count, int depth, const uint32_t* table)
{
    if (depth == 8) {
        for (uint32_t x = 0; x < count; ++x, out += 4)
            memcpy(out, &table[in[x]], 4);
        return;
    }
    const unsigned mask = (1u << depth) - 1;
    for (uint32_t x = 0; x < count; ++x, out += 4) {
        const uint32_t bit = x * uint32_t(depth);
        const unsigned index = (in[bit >> 3] >> (8 - depth - (bit & 7))) & mask;
        memcpy(out, &table[index], 4);
    }
}

// The image data and the chunks after it of an 8-bit RGB or RGBA image or
// a palette image (`channels` 1, `table` its premultiplied DIB pixels)
// without interlacing, from `at` (the first IDAT chunk's length field) to
// IEND, into bottom-up premultiplied B, G, R, A rows at `pixels`. libpng
// inflates a row per call, which for rows of skin images' width keeps zlib
// out of its fast loop most of the time and copies every row through its
// window and its own row buffer; here the stream is inflated many rows at a
// time. Accepts and refuses exactly what libpng's reading of the same data
// with png_read_row and png_read_end accepts and refuses: every chunk's
// length, type and CRC (a bad CRC in an ancillary chunk only discards it),
// too little image data, a zlib error while rows are still due, a bad
// filter byte, a second IHDR; extra compressed data after the last row and
// damage in it are let pass, as libpng does.
bool ReadPlainRows(const uint8_t* at, size_t left, uint32_t width, uint32_t height, int channels, int depth,
                   const uint32_t* table, uint8_t* pixels)
{
    const size_t rowBytes = (size_t(width) * channels * depth + 7) / 8;
    const size_t stride = rowBytes + 1;
    // About 64 KB of filtered rows per inflate call, whole rows; the row
    // above the first comes before them (zeros above the image's top), a
    // spare byte after them.
    const size_t rowsPerStrip = std::min<size_t>(height, std::max<size_t>(1, 65536 / stride));
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(rowBytes + rowsPerStrip * stride + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* const above = buffer.data();
    uint8_t* const strip = above + rowBytes;

    PngChunkWalk walk(at, left, IdatLimit(width, height, channels));
    Inflater inflater;
    if (!inflater.Open())
        return false;
    z_stream& z = inflater.Stream();
    // The next IDAT chunk's data as input, empty ones skipped; false when
    // the next chunk is no IDAT (libpng: "Not enough image data") or is
    // damaged.
    auto feed = [&]() {
        PngChunk chunk;
        do {
            if (!walk.Next(chunk) || chunk.type != kPngIdat || !chunk.crcOk)
                return false;
        } while (chunk.length == 0);
        z.next_in = const_cast<Bytef*>(chunk.data);
        z.avail_in = chunk.length;
        return true;
    };

    const size_t dibStride = size_t(width) * 4;
    bool ended = false;
    for (uint32_t y = 0; y < height;) {
        if (ended)
            return false; // the stream ended before the last row
        const uint32_t rows = uint32_t(std::min<size_t>(rowsPerStrip, height - y));
        z.next_out = strip;
        z.avail_out = uInt(rows * stride);
        while (z.avail_out > 0 && !ended) {
            if (z.avail_in == 0 && !feed())
                return false;
            const uInt in = z.avail_in, out = z.avail_out;
            // Z_FINISH: zlib keeps no window copy of a stream that it
            // completes in this call (a small image's).
            const int result = inflate(&z, Z_FINISH);
            if (result == Z_STREAM_END)
                ended = true;
            else if (result != Z_OK && !(result == Z_BUF_ERROR && (z.avail_in != in || z.avail_out != out)))
                return false;
        }
        if (z.avail_out > 0)
            return false;
        for (uint32_t i = 0; i < rows; ++i, ++y) {
            uint8_t* row = strip + size_t(i) * stride;
            const uint8_t* prev = i == 0 ? above : row - stride + 1;
            uint8_t* out = pixels + dibStride * (height - 1 - y);
            bool converted = false;
            const bool ok = channels == 4   ? UnfilterRow<4>(row[0], row + 1, prev, rowBytes, out, &converted)
                            : channels == 3 ? UnfilterRow<3>(row[0], row + 1, prev, rowBytes, out, &converted)
                                            : UnfilterRow<1>(row[0], row + 1, prev, rowBytes, out, &converted);
            if (!ok)
                return false;
            if (converted)
                continue;
            if (table)
                PaletteToBgra(row + 1, out, width, depth, table);
            else if (channels == 4)
                VdkRgbaToPremultipliedBgra(row + 1, out, width);
            else
                VdkRgbToBgra(row + 1, out, width);
        }
        memcpy(above, strip + size_t(rows - 1) * stride + 1, rowBytes);
    }

    // Past the last row libpng reads the stream on to its end, throwing the
    // output away: it needs more image data only while the stream still
    // gives output, and takes a zlib error there as a warning.
    if (!ended) {
        uint8_t discard[1024];
        size_t produced = 0;
        do {
            if (z.avail_in == 0 && !feed())
                return false;
            z.next_out = discard;
            z.avail_out = sizeof discard;
            const int result = inflate(&z, Z_NO_FLUSH);
            produced += sizeof discard - z.avail_out;
            if (result != Z_OK)
                break;
        } while (produced > 0);
    }

    // The chunks up to IEND, as png_read_end without an info struct takes
    // them: only IHDR, IEND and damage matter.
    PngChunk chunk;
    for (;;) {
        if (!walk.Next(chunk) || chunk.type == kPngIhdr)
            return false;
        const bool critical = (chunk.type & 0x20000000u) == 0;
        if (!chunk.crcOk && critical)
            return false;
        if (chunk.type == kPngIend)
            return true;
    }
}

// Errors end the decoding quietly (no text on stderr); warnings are dropped.
void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

} // namespace

bool VdkParseRect(const char*& cursor, int out[4])
{
    if (!cursor || !*cursor)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!VdkParseInt(cursor, out[i]))
            return false;
        while (VdkIsSpace(*cursor))
            ++cursor;
        if (*cursor == ',')
            ++cursor;
    }
    return true;
}

std::string VdkSplitImagePath(const char* path, VdkIntRect* rect)
{
    if (rect)
        *rect = VdkIntRect{0, 0, kVdkWholeImage, kVdkWholeImage};
    if (!path)
        return std::string();
    const char* suffix = strstr(path, "@{");
    if (!suffix)
        return path;
    size_t end = static_cast<size_t>(suffix - path);
    while (end > 0 && VdkIsSpace(path[end - 1]))
        --end;
    if (rect) {
        const char* cursor = suffix + 2;
        int numbers[4];
        if (VdkParseRect(cursor, numbers))
            *rect = VdkIntRect{numbers[0], numbers[1], numbers[2], numbers[3]};
    }
    return std::string(path, end);
}

std::string VdkInsertColorFolder(const std::string& path, bool hiColor)
{
    const char* folder = hiColor ? "HiColor/" : "LoColor/";
    const size_t slash = path.find_last_of("/\\");
    const size_t at = slash == std::string::npos ? 0 : slash + 1;
    std::string out = path;
    out.insert(at, folder);
    return out;
}

bool VdkClipToSize(int width, int height, VdkIntRect* rect)
{
    if (rect->left < 0)
        rect->left = 0;
    if (rect->top < 0)
        rect->top = 0;
    if (rect->right > width)
        rect->right = width;
    if (rect->bottom > height)
        rect->bottom = height;
    if (rect->right < rect->left)
        rect->right = rect->left;
    if (rect->bottom < rect->top)
        rect->bottom = rect->top;
    return rect->left < rect->right && rect->top < rect->bottom;
}

bool VdkClipArea(int width, int height, int* x, int* y, int* cx, int* cy)
{
    if (*x < 0)
        *x = 0;
    if (*x >= width)
        return false;
    if (*y < 0)
        *y = 0;
    if (*y >= height)
        return false;
    if (*cx > width - *x)
        *cx = width - *x;
    if (*cy > height - *y)
        *cy = height - *y;
    return *cx >= 1 && *cy >= 1;
}

void VdkPlaceNineParts(int width, int height, const int partSize[kVdkNineParts][2],
                       VdkPartPlace out[kVdkNineParts])
{
    // The edges alone decide the inner area; corners are drawn over it at
    // their own size wherever they reach.
    const int left = partSize[VDK_LEFT][0];
    const int right = partSize[VDK_RIGHT][0];
    const int top = partSize[VDK_TOP][1];
    const int bottom = partSize[VDK_BOTTOM][1];
    const int innerWidth = width - right - left;
    const int innerHeight = height - bottom - top;
    out[VDK_LT] = {0, 0, partSize[VDK_LT][0], partSize[VDK_LT][1]};
    out[VDK_RT] = {width - partSize[VDK_RT][0], 0, partSize[VDK_RT][0], partSize[VDK_RT][1]};
    out[VDK_LB] = {0, height - partSize[VDK_LB][1], partSize[VDK_LB][0], partSize[VDK_LB][1]};
    out[VDK_RB] = {width - partSize[VDK_RB][0], height - partSize[VDK_RB][1], partSize[VDK_RB][0],
                   partSize[VDK_RB][1]};
    out[VDK_TOP] = {left, 0, innerWidth, top};
    out[VDK_BOTTOM] = {left, height - bottom, innerWidth, bottom};
    out[VDK_LEFT] = {0, top, left, innerHeight};
    out[VDK_RIGHT] = {width - right, top, right, innerHeight};
    out[VDK_MIDDLE] = {left, top, innerWidth, innerHeight};
}

bool VdkIsPngData(const void* data, size_t length)
{
    return data && length > 8 && png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) == 0;
}

bool VdkReadPngSize(const void* data, size_t length, uint32_t* width, uint32_t* height)
{
    // Signature (8 bytes), then the IHDR chunk: its length (4), its type
    // (4), the width (4) and the height (4), numbers in network order.
    const size_t kSizeEnd = 24;
    if (!VdkIsPngData(data, length) || length < kSizeEnd)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return false;
    auto number = [bytes](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
               uint32_t(bytes[at + 3]);
    };
    const uint32_t w = number(16);
    const uint32_t h = number(20);
    if (w == 0 || h == 0 || w > kVdkMaxImageSide || h > kVdkMaxImageSide)
        return false;
    *width = w;
    *height = h;
    return true;
}

void VdkRgbaToPremultipliedBgra(const uint8_t* in, uint8_t* out, size_t count)
{
    // Red and blue are multiplied together, each in a 16-bit half of one
    // word, and divided by 255 exactly (truncating) with
    // x / 255 == (x + 1 + (x >> 8)) >> 8, true for every x up to 255 * 255;
    // no half carries into the other. No branch: skin images mix opaque and
    // translucent pixels at every edge, where a test per pixel is mispredicted.
    for (size_t i = 0; i < count; ++i, in += 4, out += 4) {
        uint32_t v;
        memcpy(&v, in, 4); // R, G, B, A in memory; little-endian
        const uint32_t a = v >> 24;
        uint32_t rb = (v & 0x00FF00FFu) * a;
        uint32_t g = ((v >> 8) & 0xFFu) * a;
        rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        g = (g + 1 + (g >> 8)) >> 8;
        v = (rb >> 16) | (g << 8) | ((rb & 0xFFu) << 16) | (a << 24);
        memcpy(out, &v, 4);
    }
}

void VdkRgbToBgra(const uint8_t* in, uint8_t* out, size_t count)
{
    // Four pixels (three words) are read whole before they are written:
    // `in` may lie ahead of `out` in the same row, as far as the pixels
    // written so far leave room.
    size_t i = 0;
    for (; i + 4 <= count; i += 4, in += 12, out += 16) {
        uint32_t w[3];
        memcpy(w, in, 12); // R0 G0 B0 R1 | G1 B1 R2 G2 | B2 R3 G3 B3, little-endian
        const uint32_t px[4] = {
            ((w[0] >> 16) & 0xFFu) | (w[0] & 0xFF00u) | ((w[0] & 0xFFu) << 16) | 0xFF000000u,
            ((w[1] >> 8) & 0xFFu) | ((w[1] & 0xFFu) << 8) | ((w[0] >> 24) << 16) | 0xFF000000u,
            (w[2] & 0xFFu) | ((w[1] >> 24) << 8) | (w[1] & 0xFF0000u) | 0xFF000000u,
            (w[2] >> 24) | ((w[2] >> 8) & 0xFF00u) | ((w[2] << 8) & 0xFF0000u) | 0xFF000000u,
        };
        memcpy(out, px, 16);
    }
    for (; i < count; ++i, in += 3, out += 4) {
        const uint8_t r = in[0], g = in[1], b = in[2];
        out[0] = b;
        out[1] = g;
        out[2] = r;
        out[3] = 255;
    }
}

// The libpng round of one decoding. Read() holds the jump target and nothing
// else; ReadAll() works on plain values only, so the jump out of it skips no
// destructor.
struct VdkPngRun {
    static bool Read(VdkPngPixels& self, png_structp png, png_infop info, MemoryReader* reader,
                     VdkPngPixels::Target target, void* context)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        ReadAll(self, png, info, reader, target, context);
        return true;
    }

    static void ReadAll(VdkPngPixels& self, png_structp png, png_infop info, MemoryReader* reader,
                        VdkPngPixels::Target target, void* context)
    {
        png_set_read_fn(png, reader, ReadFromMemory);
        png_set_sig_bytes(png, 8);
        png_set_user_limits(png, kVdkMaxImageSide, kVdkMaxImageSide);
        // The image data's zlib checksum is not computed: every byte of it
        // is already covered by its chunks' CRCs, which are checked, and
        // summing the inflated rows again costs a twentieth of the decoding.
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        png_read_info(png, info);

        png_uint_32 width = 0, height = 0;
        int depth = 0, colorType = 0, interlace = 0, filter = 0;
        png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, &filter);
        // 8-bit RGB and RGBA without interlacing, transparency, background or
        // gamma chunks, and palette images without interlacing, background
        // or gamma (what skin images are): libpng has nothing to do but
        // expand the palette, and its reading of the image data is replaced
        // by a faster one that checks the same.
        const bool palette = colorType == PNG_COLOR_TYPE_PALETTE;
        if ((palette || (depth == 8 && (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA) &&
                         !png_get_valid(png, info, PNG_INFO_tRNS))) &&
            interlace == PNG_INTERLACE_NONE && filter == PNG_FILTER_TYPE_BASE &&
            !png_get_valid(png, info, PNG_INFO_bKGD | PNG_INFO_gAMA) && reader->data - reader->begin >= 8 &&
            memcmp(reader->data - 4, "IDAT", 4) == 0) {
            if (uint64_t(width) * height * 4 > kVdkMaxImageBytes)
                png_error(png, "image too large");
            self.width_ = width;
            self.height_ = height;
            self.channels_ = colorType == PNG_COLOR_TYPE_RGB ? 3 : 4;
            // libpng's palette expansion: entries past the palette are
            // black, entries past the transparency chunk opaque.
            uint32_t table[256];
            if (palette) {
                png_colorp colours = nullptr;
                int count = 0;
                png_get_PLTE(png, info, &colours, &count);
                png_bytep alpha = nullptr;
                int alphaCount = 0;
                png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
                uint8_t rgba[256 * 4] = {};
                for (int i = 0; i < 256; ++i) {
                    if (i < count && colours) {
                        rgba[i * 4] = colours[i].red;
                        rgba[i * 4 + 1] = colours[i].green;
                        rgba[i * 4 + 2] = colours[i].blue;
                    }
                    rgba[i * 4 + 3] = i < alphaCount && alpha ? alpha[i] : 255;
                }
                if (alphaCount == 0)
                    self.channels_ = 3;
                VdkRgbaToPremultipliedBgra(rgba, reinterpret_cast<uint8_t*>(table), 256);
            }
            uint8_t* pixels = target(context, width, height);
            if (!pixels)
                png_error(png, "out of memory");
            if (!ReadPlainRows(reader->data - 8, reader->left + 8, width, height, palette ? 1 : self.channels_, depth,
                               palette ? table : nullptr, pixels))
                png_error(png, "bad image data");
            return;
        }
        if (depth == 16)
            png_set_strip_16(png);
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        if (depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        png_color_16p background = nullptr;
        if (png_get_bKGD(png, info, &background))
            png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
        double gamma = 0;
        if (png_get_gAMA(png, info, &gamma))
            png_set_gamma(png, 2.2, gamma);
        // Rows are read as libpng gives them and turned into premultiplied
        // B, G, R, A while still in the cache: libpng's own byte swapping
        // and filling would cost a third of the decoding. An interlaced
        // image's rows are whole only after its last pass, so they get a
        // filler and are converted in place at the end.
        const int passes = png_set_interlace_handling(png);
        if (passes > 1)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(png, info);

        png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
        const size_t rowBytes = png_get_rowbytes(png, info);
        const int channels = png_get_channels(png, info);
        if (depth != 8 || (channels != 3 && channels != 4) || width == 0 || height == 0 ||
            uint64_t(rowBytes) != uint64_t(width) * channels)
            png_error(png, "unexpected pixel format");
        if (uint64_t(width) * height * 4 > kVdkMaxImageBytes)
            png_error(png, "image too large");
        self.width_ = width;
        self.height_ = height;
        self.channels_ = (colorType & PNG_COLOR_MASK_ALPHA) ? 4 : 3;
        uint8_t* pixels = target(context, width, height);
        if (!pixels)
            png_error(png, "out of memory");

        // Bottom-up: the image's row y is the DIB's row height - 1 - y. Every
        // row is read straight into its place: an interlaced image pass by
        // pass (libpng merges each pass into the row it is given), a row
        // without alpha into the row's last three quarters, to be spread
        // into B, G, R, 255 from the row's start.
        const size_t stride = size_t(width) * 4;
        if (passes > 1) {
            for (int pass = 0; pass < passes; ++pass) {
                for (png_uint_32 y = 0; y < height; ++y)
                    png_read_row(png, pixels + stride * (height - 1 - y), nullptr);
            }
            VdkRgbaToPremultipliedBgra(pixels, pixels, size_t(width) * height);
        } else if (channels == 4) {
            for (png_uint_32 y = 0; y < height; ++y) {
                uint8_t* row = pixels + stride * (height - 1 - y);
                png_read_row(png, row, nullptr);
                VdkRgbaToPremultipliedBgra(row, row, width);
            }
        } else {
            for (png_uint_32 y = 0; y < height; ++y) {
                uint8_t* row = pixels + stride * (height - 1 - y);
                png_read_row(png, row + width, nullptr);
                VdkRgbToBgra(row + width, row, width);
            }
        }
        png_read_end(png, nullptr);
    }
};

uint8_t* VdkPngPixels::OwnBuffer(void* context, uint32_t width, uint32_t height)
{
    VdkPngPixels* self = static_cast<VdkPngPixels*>(context);
    try {
        self->own_.resize(size_t(width) * height * 4);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return self->own_.data();
}

bool VdkPngPixels::Decode(const void* data, size_t length)
{
    return Decode(data, length, OwnBuffer, this);
}

bool VdkPngPixels::Decode(const void* data, size_t length, Target target, void* context)
{
    Clear();
    if (!VdkIsPngData(data, length) || !target)
        return false;
    MemoryReader reader{static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + 8, length - 8};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (info)
        ok = VdkPngRun::Read(*this, png, info, &reader, target, context);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok)
        Clear();
    return ok;
}

void VdkPngPixels::Clear()
{
    std::vector<uint8_t>().swap(own_);
    width_ = 0;
    height_ = 0;
    channels_ = 0;
}

void VdkPngPixels::ToPremultipliedDib(uint8_t* out) const
{
    if (!own_.empty())
        memcpy(out, own_.data(), own_.size());
}

bool VdkCheckPackedDib(const void* data, size_t length, VdkBmpLayout* out)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || length < 40)
        return false;
    const uint32_t headerSize = ReadLe32(p);
    // Only the Windows info headers (40 bytes and the longer V4/V5 forms).
    if (headerSize < 40 || headerSize > length)
        return false;
    const int32_t width = ReadLeInt32(p + 4);
    const int32_t height = ReadLeInt32(p + 8);
    const uint16_t planes = ReadLe16(p + 12);
    const uint16_t bits = ReadLe16(p + 14);
    const uint32_t compression = ReadLe32(p + 16);
    const uint32_t imageSize = ReadLe32(p + 20);
    const uint32_t colorsUsed = ReadLe32(p + 32);
    if (width <= 0 || uint32_t(width) > kVdkMaxImageSide || height == 0 || height < -int32_t(kVdkMaxImageSide) ||
        height > int32_t(kVdkMaxImageSide) || planes != 1)
        return false;
    const uint64_t rows = uint64_t(height < 0 ? -int64_t(height) : int64_t(height));
    if (uint64_t(width) * rows * 4 > kVdkMaxImageBytes)
        return false;
    enum { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };
    switch (bits) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return false;
    }
    const bool rle = compression == kRle8 || compression == kRle4;
    if (compression == kRle8 ? bits != 8
        : compression == kRle4 ? bits != 4
        : compression == kBitfields ? (bits != 16 && bits != 32)
        : compression != kRgb)
        return false;
    if (rle && height < 0)
        return false; // run-length images are bottom-up only

    uint64_t colors = colorsUsed;
    if (bits <= 8) {
        if (colors == 0)
            colors = uint64_t(1) << bits;
        else if (colors > (uint64_t(1) << bits))
            return false;
    } else if (colors > 256) {
        return false;
    }
    // With the 40-byte header the three masks follow it; the longer headers
    // hold them.
    const uint64_t masks = (compression == kBitfields && headerSize == 40) ? 12 : 0;
    const uint64_t pixelOffset = uint64_t(headerSize) + masks + colors * 4;
    if (pixelOffset > length)
        return false;
    const uint64_t available = length - pixelOffset;
    if (rle) {
        if (imageSize == 0 || imageSize > available)
            return false;
    } else {
        const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
        if (stride * rows > available)
            return false;
    }
    if (out) {
        out->dibOffset = 0;
        out->pixelOffset = static_cast<size_t>(pixelOffset);
        out->width = width;
        out->height = height;
    }
    return true;
}

bool VdkCheckBmpData(const void* data, size_t length, VdkBmpLayout* out)
{
    // The 14-byte file header is not examined: the packed DIB after it says
    // where everything is.
    if (!data || length < 14)
        return false;
    if (!VdkCheckPackedDib(static_cast<const uint8_t*>(data) + 14, length - 14, out))
        return false;
    if (out)
        out->dibOffset = 14;
    return true;
}

namespace {

// The image data of one icon entry: a PNG, or a packed DIB of twice the
// icon's height (colour rows, then the 1-bit mask rows).
bool CheckIconImage(const uint8_t* p, size_t length, bool* png)
{
    *png = VdkIsPngData(p, length);
    if (*png) {
        VdkPngPixels pixels;
        return pixels.Decode(p, length);
    }
    if (length < 40)
        return false;
    const uint32_t headerSize = ReadLe32(p);
    const int32_t width = ReadLeInt32(p + 4);
    const int32_t height = ReadLeInt32(p + 8);
    const uint16_t planes = ReadLe16(p + 12);
    const uint16_t bits = ReadLe16(p + 14);
    const uint32_t compression = ReadLe32(p + 16);
    const uint32_t colorsUsed = ReadLe32(p + 32);
    if (headerSize != 40 || width <= 0 || width > 256 || height <= 0 || height > 512 || planes != 1 ||
        compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    uint64_t colors = colorsUsed;
    if (bits <= 8) {
        if (colors == 0 || colors > (uint64_t(1) << bits))
            colors = uint64_t(1) << bits;
    } else {
        colors = 0;
    }
    const uint64_t rows = uint64_t(height) / 2;
    const uint64_t colorStride = ((uint64_t(width) * bits + 31) / 32) * 4;
    const uint64_t maskStride = ((uint64_t(width) + 31) / 32) * 4;
    return rows > 0 && 40 + colors * 4 + (colorStride + maskStride) * rows <= length;
}

} // namespace

bool VdkFindIconImage(const void* data, size_t length, int size, VdkIconEntry* out)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || length < 6 || ReadLe16(p) != 0 || ReadLe16(p + 2) != 1)
        return false;
    const size_t count = ReadLe16(p + 4);
    if (count == 0 || 6 + count * 16 > length)
        return false;
    if (size <= 0)
        size = 16;
    std::vector<bool> rejected(count, false);
    for (;;) {
        // Best entry not yet rejected: exact width with most colours, else
        // the smallest larger width, else the largest.
        long best = -1;
        int bestWidth = 0, bestBits = 0;
        auto better = [size](int w, int b, int bw, int bb) {
            const bool exact = w == size, bestExact = bw == size;
            if (exact != bestExact)
                return exact;
            if (exact)
                return b > bb;
            const bool larger = w > size, bestLarger = bw > size;
            if (larger != bestLarger)
                return larger;
            return larger ? w < bw : w > bw;
        };
        for (size_t i = 0; i < count; ++i) {
            if (rejected[i])
                continue;
            const uint8_t* e = p + 6 + i * 16;
            const int w = e[0] ? e[0] : 256;
            const int b = ReadLe16(e + 6);
            if (best < 0 || better(w, b, bestWidth, bestBits)) {
                best = static_cast<long>(i);
                bestWidth = w;
                bestBits = b;
            }
        }
        if (best < 0)
            return false;
        const uint8_t* e = p + 6 + size_t(best) * 16;
        const uint64_t bytes = ReadLe32(e + 8);
        const uint64_t offset = ReadLe32(e + 12);
        bool png = false;
        if (bytes >= 8 && offset + bytes <= length &&
            CheckIconImage(p + offset, static_cast<size_t>(bytes), &png)) {
            if (out) {
                out->offset = static_cast<size_t>(offset);
                out->length = static_cast<size_t>(bytes);
                out->width = e[0] ? e[0] : 256;
                out->height = e[1] ? e[1] : 256;
                out->png = png;
            }
            return true;
        }
        rejected[size_t(best)] = true;
    }
}
