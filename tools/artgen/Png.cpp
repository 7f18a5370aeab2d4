/*
 * Turns an image into the bytes of a PNG held in memory. The pixels are packed into one RGBA
 * buffer, libpng gets a pointer to the start of each row, and its write callback appends the
 * encoded output to a vector that is returned. An error that libpng reports comes back through
 * setjmp and leaves as a std::runtime_error, after the libpng structures are destroyed.
 */
#include "Png.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace sg::art {

namespace {

void append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

} // namespace

std::vector<uint8_t> encodePng(const Image& img) {
    const size_t stride = static_cast<size_t>(img.width()) * 4;
    std::vector<uint8_t> raw(stride * static_cast<size_t>(img.height()));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Rgba c = img.get(x, y);
            uint8_t* p = &raw[y * stride + x * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    // These pointers lead into raw, so raw must neither be resized nor go away before
    // png_write_png returns.
    std::vector<png_bytep> rows(static_cast<size_t>(img.height()));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = raw.data() + y * stride;

    // libpng reports an error by printing it and jumping back to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // If png is null, info stays null too, so the test below covers both and never reaches
    // png_jmpbuf with a null png.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> out;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(png, &out, append, nullptr);
    // 8 bits a channel, RGBA, no interlace; libpng picks each row's filter.
    png_set_IHDR(png, info, png_uint_32(img.width()), png_uint_32(img.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace sg::art
