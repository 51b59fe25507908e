// Build-time tool: draws the desktop icons from the window's own icon bitmap,
// so that every icon shows the same picture.
//   gen_icons ICON_XBM OUTPUT_DIR
// writes OUTPUT_DIR/vexa.svg (scalable), vexa-64.png and vexa-48.png, and
// vexa.xpm (the bitmap itself, for X window managers). In the pictures a set
// bit is ink and a clear bit is paper; the 60 x 60 bitmap sits on a 64 x 64
// canvas with a clear margin of 2 pixels, as icon themes leave room round an icon.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/readfile.h"

namespace {

// Turns the text of an X bitmap into four image files. main reads the text, parseXbm makes a
// Bitmap of it, and that one Bitmap feeds each output: makeSvg and makeXpm write it out as text,
// while drawCanvas paints it once and scaleCanvas and makePng turn that canvas into each PNG. The
// functions from makeSvg to drawCanvas rely on the size checks main makes after parsing. Nothing
// is shared between steps except the checksum table inside crc32.
constexpr int CANVAS = 64;
// makeSvg and makeXpm spell these two colours out as #202020 and #ffffff, so a change here must be
// made there too or the icons stop matching.
constexpr uint8_t INK[3] = {0x20, 0x20, 0x20};
constexpr uint8_t PAPER[3] = {0xff, 0xff, 0xff};

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<bool> bits; // row-major, true for a set bit
    // Does no range check: x must lie in 0..width-1 and y in 0..height-1, as the callers' loops
    // ensure.
    bool at(int x, int y) const { return bits[static_cast<size_t>(y * width + x)]; }
};

// The number after "#define <anything>_<suffix>".
int readDefine(const std::string &text, const char *suffix)
{
    // The underscore and the trailing space make this match a whole name ending: "#define
    // icon_width 60" gives 60 for "width".
    std::string wanted = std::string("_") + suffix + " ";
    for (size_t at = text.find("#define"); at != std::string::npos;
         at = text.find("#define", at + 1)) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        size_t name = line.find(wanted);
        if (name != std::string::npos)
            return atoi(line.c_str() + name + wanted.size());
    }
    // Zero doubles as "not found"; parseXbm refuses any size that is not positive.
    return 0;
}

// An X bitmap file: width and height, then rows of bytes padded to whole
// bytes, the least significant bit of each byte being its leftmost pixel.
bool parseXbm(const std::string &text, Bitmap *bitmap)
{
    bitmap->width = readDefine(text, "width");
    bitmap->height = readDefine(text, "height");
    if (bitmap->width <= 0 || bitmap->height <= 0)
        return false;
    // Rounds up to whole bytes: a width of 60 gives 67 / 8 = 8 bytes a row, the last four bits
    // being padding.
    int rowBytes = (bitmap->width + 7) / 8;
    std::vector<int> bytes;
    size_t at = text.find('{');
    if (at == std::string::npos)
        return false;
    const char *p = text.c_str() + at + 1;
    while (*p && *p != '}') {
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            char *end = nullptr;
            // strtol stops at the first character that is no hex digit, normally the comma, and
            // the scan goes on from there.
            bytes.push_back(static_cast<int>(strtol(p + 2, &end, 16)));
            p = end;
        } else {
            p++;
        }
    }
    // An exact count is required, so the indexing below cannot run past the bytes read. A 60 x 60
    // bitmap needs 8 * 60 = 480.
    if (bytes.size() != static_cast<size_t>(rowBytes * bitmap->height))
        return false;
    bitmap->bits.resize(static_cast<size_t>(bitmap->width * bitmap->height));
    // Pixel x = 10 is bit 2 of the row's byte 1. Padding bits are never looked at, since x stops
    // at the width.
    for (int y = 0; y < bitmap->height; y++)
        for (int x = 0; x < bitmap->width; x++)
            bitmap->bits[static_cast<size_t>(y * bitmap->width + x)] =
                (bytes[static_cast<size_t>(y * rowBytes + x / 8)] >> (x % 8)) & 1;
    return true;
}

bool writeFile(const std::string &path, const std::string &data)
{
    FILE *out = fopen(path.c_str(), "wb");
    // fclose is part of the test because buffered bytes may reach the disk only then, and a full
    // disk would show up there.
    if (!out || fwrite(data.data(), 1, data.size(), out) != data.size() || fclose(out) != 0) {
        perror(path.c_str());
        return false;
    }
    return true;
}

std::string makeSvg(const Bitmap &bitmap)
{
    // Used for both directions, so it centres only a square bitmap. The 64s in the SVG header
    // below are CANVAS written out and must follow it.
    int margin = (CANVAS - bitmap.width) / 2;
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
                      "viewBox=\"0 0 64 64\" shape-rendering=\"crispEdges\">\n";
    svg += "  <rect x=\"" + std::to_string(margin) + "\" y=\"" + std::to_string(margin) +
           "\" width=\"" + std::to_string(bitmap.width) + "\" height=\"" +
           std::to_string(bitmap.height) + "\" fill=\"#ffffff\"/>\n  <path fill=\"#202020\" d=\"";
    // One rectangle per run of set bits in a row.
    for (int y = 0; y < bitmap.height; y++) {
        for (int x = 0; x < bitmap.width;) {
            if (!bitmap.at(x, y)) {
                x++;
                continue;
            }
            int start = x;
            while (x < bitmap.width && bitmap.at(x, y))
                x++;
            // Each run is a closed box one unit high: bits 3 to 7 of row 0, with a margin of 2,
            // give "M5 2h5v1h-5z".
            svg += "M" + std::to_string(start + margin) + " " + std::to_string(y + margin) + "h" +
                   std::to_string(x - start) + "v1h-" + std::to_string(x - start) + "z";
        }
    }
    svg += "\"/>\n</svg>\n";
    return svg;
}

std::string makeXpm(const Bitmap &bitmap)
{
    std::string xpm = "/* XPM */\nstatic char *vexa[] = {\n\"" + std::to_string(bitmap.width) +
                      " " + std::to_string(bitmap.height) +
                      " 2 1\",\n\"  c #FFFFFF\",\n\". c #202020\",\n";
    for (int y = 0; y < bitmap.height; y++) {
        xpm += "\"";
        for (int x = 0; x < bitmap.width; x++)
            xpm += bitmap.at(x, y) ? '.' : ' ';
        // Rows are separated by commas, with none after the last one.
        xpm += y + 1 < bitmap.height ? "\",\n" : "\"\n";
    }
    return xpm + "};\n";
}

// RGBA pixels of the canvas at full size, premultiplied (clear margin).
std::vector<double> drawCanvas(const Bitmap &bitmap)
{
    std::vector<double> canvas(CANVAS * CANVAS * 4, 0.0);
    int margin = (CANVAS - bitmap.width) / 2;
    for (int y = 0; y < bitmap.height; y++)
        for (int x = 0; x < bitmap.width; x++) {
            const uint8_t *colour = bitmap.at(x, y) ? INK : PAPER;
            // Stays inside the canvas only while the bitmap is no larger than CANVAS, which main
            // checks first.
            double *pixel = &canvas[static_cast<size_t>(((y + margin) * CANVAS + x + margin) * 4)];
            for (int k = 0; k < 3; k++)
                pixel[k] = colour[k];
            pixel[3] = 255;
        }
    return canvas;
}

// The canvas shrunk to size x size, each pixel the average of the area it covers.
std::vector<uint8_t> scaleCanvas(const std::vector<double> &canvas, int size)
{
    std::vector<uint8_t> out(static_cast<size_t>(size * size * 4));
    // Canvas pixels per output pixel: 1 for size 64, which copies the canvas, and 4/3 for size 48.
    double step = static_cast<double>(CANVAS) / size;
    for (int oy = 0; oy < size; oy++)
        for (int ox = 0; ox < size; ox++) {
            double sum[4] = {0, 0, 0, 0};
            double y0 = oy * step, y1 = y0 + step, x0 = ox * step, x1 = x0 + step;
            for (int sy = static_cast<int>(y0); sy < CANVAS && sy < y1; sy++) {
                // The overlap of this source row with the output pixel. At size 48, output row 1
                // covers 1.33 to 2.67, so source rows 1 and 2 count 0.67 each.
                double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < CANVAS && sx < x1; sx++) {
                    double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    const double *pixel = &canvas[static_cast<size_t>((sy * CANVAS + sx) * 4)];
                    for (int k = 0; k < 4; k++)
                        sum[k] += w * (k < 3 ? pixel[k] * pixel[3] / 255 : pixel[k]);
                }
            }
            double area = step * step;
            uint8_t *target = &out[static_cast<size_t>((oy * size + ox) * 4)];
            double alpha = sum[3] / area;
            target[3] = static_cast<uint8_t>(alpha + 0.5);
            // PNG stores colour not multiplied by alpha, so the averaged colour is divided by the
            // coverage again. A white pixel half over the clear margin has sum / area = 127.5 and
            // alpha 127.5, which gives 255: still white, not grey.
            for (int k = 0; k < 3; k++)
                target[k] = alpha > 0 ? static_cast<uint8_t>(sum[k] / area * 255 / alpha + 0.5) : 0;
        }
    return out;
}

uint32_t crc32(const std::string &data, size_t from)
{
    static uint32_t table[256];
    // The table is filled on the first call; entry 1 is nonzero once filled, so it serves as the
    // flag.
    if (!table[1])
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    uint32_t c = 0xffffffffu;
    for (size_t i = from; i < data.size(); i++)
        c = table[(c ^ static_cast<uint8_t>(data[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void putBig32(std::string *out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out->push_back(static_cast<char>((v >> shift) & 0xff));
}

void putChunk(std::string *png, const char *type, const std::string &data)
{
    putBig32(png, static_cast<uint32_t>(data.size()));
    // Taken after the length is written: a PNG chunk's checksum covers its type and data but not
    // its length.
    size_t start = png->size();
    png->append(type, 4);
    png->append(data);
    putBig32(png, crc32(*png, start));
}

// An RGBA PNG whose zlib stream uses stored (uncompressed) blocks: an icon of
// a few kilobytes needs no compressor.
std::string makePng(const std::vector<uint8_t> &rgba, int size)
{
    std::string raw;
    for (int y = 0; y < size; y++) {
        raw.push_back(0); // filter: none
        raw.append(reinterpret_cast<const char *>(&rgba[static_cast<size_t>(y * size * 4)]),
                   static_cast<size_t>(size * 4));
    }
    std::string zlib = "\x78\x01";
    // A stored block's length has 16 bits, hence the limit of 65535. The 64-pixel icon has 64 * (1
    // + 256) = 16448 bytes and fits in one block, flagged as the last.
    for (size_t at = 0; at < raw.size(); at += 65535) {
        size_t length = std::min<size_t>(65535, raw.size() - at);
        zlib.push_back(at + length == raw.size() ? 1 : 0);
        // Length and its complement go low byte first, unlike the big-endian numbers elsewhere in
        // the PNG.
        zlib.push_back(static_cast<char>(length & 0xff));
        zlib.push_back(static_cast<char>(length >> 8));
        zlib.push_back(static_cast<char>(~length & 0xff));
        zlib.push_back(static_cast<char>((~length >> 8) & 0xff));
        zlib.append(raw, at, length);
    }
    // Adler-32, which ends a zlib stream, is taken over the raw rows, without the block headers.
    uint32_t a = 1, b = 0;
    for (char c : raw) {
        a = (a + static_cast<uint8_t>(c)) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(&zlib, (b << 16) | a);

    std::string header;
    putBig32(&header, static_cast<uint32_t>(size));
    putBig32(&header, static_cast<uint32_t>(size));
    // The explicit length is needed because the literal holds zero bytes, at which a plain
    // conversion would stop.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    putChunk(&png, "IHDR", header);
    putChunk(&png, "IDAT", zlib);
    putChunk(&png, "IEND", "");
    return png;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: gen_icons ICON_XBM OUTPUT_DIR\n");
        return 2;
    }
    std::string text;
    Bitmap bitmap;
    if (!readFile(argv[1], &text)) {
        perror(argv[1]);
        return 1;
    }
    // Must come before any drawing: the shared margin needs a square, and the canvas has no room
    // for more than CANVAS pixels.
    if (!parseXbm(text, &bitmap) || bitmap.width > CANVAS || bitmap.height > CANVAS ||
        bitmap.width != bitmap.height) {
        fprintf(stderr, "%s: not a square X bitmap of at most %d pixels\n", argv[1], CANVAS);
        return 1;
    }
    std::string dir = argv[2];
    std::vector<double> canvas = drawCanvas(bitmap);
    // Stops at the first file that fails; writeFile has already reported it, and the files written
    // before it stay.
    bool ok = writeFile(dir + "/vexa.svg", makeSvg(bitmap)) &&
              writeFile(dir + "/vexa.xpm", makeXpm(bitmap)) &&
              writeFile(dir + "/vexa-64.png", makePng(scaleCanvas(canvas, 64), 64)) &&
              writeFile(dir + "/vexa-48.png", makePng(scaleCanvas(canvas, 48), 48));
    return ok ? 0 : 1;
}
