// Placing pictures: JPEG, JPEG 2000 codestreams, PNG and placeable metafiles, read from a file or
// from memory, and their XObjects.

#include "pdf/pdf_extras_util.h"
#include "pdf/pdf_image_parse.h"
#include "pdf/pdf_state.h"
#include "pdf/pdf_wmf.h"

#include <cmath>

namespace Pdf {

namespace {

std::string Int(long long v)
{
    return std::to_string(v);
}

// An empty vector leaves the buffer empty and still counts as success.
bool Take(Buffer& buffer, const std::vector<std::uint8_t>& bytes)
{
    return FillBuffer(buffer, bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

} // namespace

// Fills the entry from its bytes; 0 for the writer's error code on failure.
int Writer::ParseImage(ImageInfo& image)
{
    std::string fileBytes;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // With no memory address, Key is a file path. Either source is refused with 8 when it is
    // unreadable, empty or above MaxImageFileSize, and with 14 when it holds under 4 bytes.
    if (image.SourceAddress == nullptr) {
        if (!ReadWholeFile(image.Key, static_cast<std::int64_t>(MaxImageFileSize), fileBytes))
            return 8;
        data = reinterpret_cast<const std::uint8_t*>(fileBytes.data());
        size = fileBytes.size();
    } else {
        if (image.SourceSize <= 0 || image.SourceSize > static_cast<std::int64_t>(MaxImageFileSize))
            return 8;
        data = image.SourceAddress;
        size = static_cast<std::size_t>(image.SourceSize);
    }
    if (size < 4)
        return 14;
    ParsedImage parsed;
    int code = 0;
    switch (DetectImageKind(data, size)) {
    case ImageKind::Jpeg2000:
        code = ParseJpeg2000Bytes(data, size, parsed);
        break;
    case ImageKind::Jpeg:
        code = ParseJpegBytes(data, size, parsed);
        // Every JPEG failure other than 18 is reported as 11.
        if (code != 0 && code != 18)
            code = 11;
        break;
    case ImageKind::Png:
        code = ParsePngBytes(data, size, parsed);
        break;
    case ImageKind::Metafile: {
        WmfResult result;
        // Metafiles return from here without touching the parsed fields. A zero width or height is
        // refused because Document::Image divides by both.
        if (!ConvertWmfBytes(data, size, Doc.ScaleFactor, result) || result.Width == 0 ||
            result.Height == 0)
            return 13;
        image.Filter = "WMF";
        image.OriginX = result.OriginX;
        image.OriginY = result.OriginY;
        image.Width = result.Width;
        image.Height = result.Height;
        if (!FillBuffer(image.Data, result.Content.data(),
                        static_cast<std::int64_t>(result.Content.size())))
            return 18;
        return 0;
    }
    case ImageKind::Unknown:
        return 14;
    }
    if (code != 0)
        return code;
    image.Filter = parsed.Filter;
    image.ColourSpace = parsed.ColourSpace;
    image.DecodeParms = parsed.DecodeParms;
    image.BitsPerComponent = parsed.BitsPerComponent;
    image.Width = parsed.Width;
    image.Height = parsed.Height;
    if (!Take(image.Data, parsed.Data) || !Take(image.Palette, parsed.Palette))
        return 18;
    return 0;
}

namespace {

std::string Six(float v)
{
    return FormatNumber(v, 6);
}

} // namespace

// Pictures are cached by name: a later call with the same name reuses the first entry's data even
// when other memory is passed. A new entry is kept only when parsing succeeds.
void Document::Image(const std::string& file, const void* memory, std::int64_t size, float x,
                     float y, float w, float h, int link)
{
    Writer& writer = *writer_;
    const std::string key = file;
    ImageInfo* image = nullptr;
    for (ImageInfo& candidate : writer.Images)
        if (candidate.Key == key) {
            image = &candidate;
            break;
        }
    if (image == nullptr) {
        ImageInfo entry;
        entry.Key = key;
        entry.SourceAddress = static_cast<const unsigned char*>(memory);
        entry.SourceSize = size;
        // Number is the 1-based position in Images and appears in the /I or /FO resource name used
        // below.
        entry.Number = static_cast<int>(writer.Images.size()) + 1;
        const int code = writer.ParseImage(entry);
        if (code != 0) {
            // A metafile without a window extent could not be sized: it counts as unconverted.
            writer.Doc.ErrorCode = code;
            // Running out of memory marks the bytes as lost, which makes PutImages drop every
            // image.
            if (code == kErrorOutOfMemory)
                writer.Doc.BytesLost = true;
            return;
        }
        // The caller's memory is not kept past the call.
        entry.SourceAddress = nullptr;
        writer.Images.push_back(std::move(entry));
        image = &writer.Images.back();
    }
    const float k = writer.Doc.ScaleFactor;
    if (image->Filter == "WMF") {
        const float width = static_cast<float>(image->Width);
        const float height = static_cast<float>(image->Height);
        // With no size given, the metafile extent is divided by 20 times the scale factor: a width
        // of 2835 at k about 2.835 gives 50. With one side given, the other keeps the aspect
        // ratio.
        if (w == 0 && h == 0) {
            w = std::fabs(width / (k * 20));
            h = std::fabs(height / (20 * k));
        }
        if (w == 0)
            w = std::fabs(h * width / height);
        if (h == 0)
            h = std::fabs(w * height / width);
        const float sx = w * k / width;
        // The negative y scale flips the metafile's coordinates, and the translation puts its
        // origin at x and the distance from the page top.
        const float sy = -h * k / height;
        const float tx = x * k - sx * static_cast<float>(image->OriginX);
        const float ty = (writer.Doc.PageHeight - y) * k - sy * static_cast<float>(image->OriginY);
        writer.Out("q " + Six(sx) + " 0 0 " + Six(sy) + " " + Six(tx) + " " + Six(ty) + " cm /FO" +
                   Int(image->Number) + " Do Q");
    } else {
        const float width = static_cast<float>(image->Width);
        const float height = static_cast<float>(image->Height);
        // With no size given, one pixel takes one point: 300 pixels at k about 2.835 give about
        // 105.8 user units.
        if (w == 0 && h == 0) {
            w = width / k;
            h = height / k;
        }
        if (w == 0)
            w = h * width / height;
        if (h == 0)
            h = w * height / width;
        // The matrix places the lower-left corner at x and at PageHeight minus (y + h), both in
        // points.
        writer.Out("q " + FormatNumber(w * k, 2) + " 0 0 " + FormatNumber(h * k, 2) + " " +
                   FormatNumber(x * k, 2) + " " +
                   FormatNumber((writer.Doc.PageHeight - (y + h)) * k, 2) + " cm /I" +
                   Int(image->Number) + " Do Q");
    }
    // The link area covers exactly the placed picture.
    if (link != 0)
        Link(x, y, w, h, link);
}

// Each image becomes one XObject, and an indexed image gets a second object just after it for its
// palette, which is why the colour space refers to ObjectCount + 1. Buffers are freed after
// writing, so only the first run writes content.
void Writer::PutImages()
{
    // Every image is written whatever error code an earlier, recoverable failure left behind;
    // only lost bytes (out of memory) stop the writing, and then no file is saved at all.
    for (ImageInfo& image : Images) {
        if (Doc.BytesLost) {
            FreeBuffer(image.Palette);
            FreeBuffer(image.Data);
            continue;
        }
        NewObject();
        image.ObjectNumber = Doc.ObjectCount;
        Out("<</Type /XObject");
        if (image.Filter == "WMF") {
            Out("/Subtype /Form");
            // The form's bounding box runs from the metafile origin to origin plus width and
            // height. Compression is declared only when the procedure reports success.
            Out("/BBox [" + Int(image.OriginX) + " " + Int(image.OriginY) + " " +
                Int(static_cast<long long>(image.OriginX) + image.Width) + " " +
                Int(static_cast<long long>(image.OriginY) + image.Height) + "]");
            if (CompressWithProc(image.Data))
                Out("/Filter /FlateDecode");
            Out("/Length " + Int(image.Data.Length) + ">>");
            PutStream(image.Data);
            Out("endobj");
        } else {
            Out("/Subtype /Image");
            Out("/Width " + Int(image.Width));
            Out("/Height " + Int(image.Height));
            if (image.ColourSpace == "Indexed") {
                // The highest palette index is palette bytes / 3 - 1, so 768 bytes give 255.
                Out("/ColorSpace [/Indexed /DeviceRGB " + Int(image.Palette.Length / 3 - 1) + " " +
                    Int(Doc.ObjectCount + 1) + " 0 R]");
            } else {
                Out("/ColorSpace /" + image.ColourSpace);
                if (image.ColourSpace == "DeviceCMYK")
                    Out("/Decode [1 0 1 0 1 0 1 0]");
            }
            Out("/BitsPerComponent " + Int(image.BitsPerComponent));
            Out("/Filter /" + image.Filter);
            if (!image.DecodeParms.empty())
                Out(image.DecodeParms);
            Out("/Length " + Int(image.Data.Length) + ">>");
            PutStream(image.Data);
            Out("endobj");
            if (image.ColourSpace == "Indexed") {
                NewObject();
                Out("<</Length " + Int(image.Palette.Length) + ">>");
                PutStream(image.Palette);
                Out("endobj");
            }
        }
        FreeBuffer(image.Palette);
        FreeBuffer(image.Data);
    }
}

} // namespace Pdf
