/*
 * Reads a source picture's colour profile and its EXIF, XMP and IPTC blocks through Exiv2, then
 * writes them into a newly encoded output. readSourceMetadata opens the file in memory and always
 * takes the profile; unless the choice is None it copies the blocks, drops the thumbnail and
 * source-storage tags (and GPS data for NoLocation), and sets orientation to 1. addSourceMetadata
 * later reopens the encoded bytes, sets the pixel dimensions to the output size, writes the blocks
 * and replaces the bytes with Exiv2's result. Both prepare the library first, catch every
 * exception, and turn the first error Exiv2 logs on this thread into a MetadataLeftOut failure.
 */
#include "imaging/PictureMetadata.h"

#include "imaging/PngChunks.h"

#include <exiv2/exiv2.hpp>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// Held in SourceMetadata behind a pointer to const, so writeInto copies it before changing the
// dimensions.
struct MetadataBlocks {
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;

    // keptBlocks returns null rather than an empty set, which lets addSourceMetadata skip writing
    // altogether.
    bool empty() const { return exif.empty() && xmp.empty() && iptc.empty(); }
};

namespace {

// Exiv2 reports through exceptions and a process-wide message handler; both
// stay inside this file. What it says while a picture is read on a thread
// goes to that thread's collector.
struct LibraryErrors {
    // Only the first error is kept; later messages are ignored so the reason names the earliest
    // problem.
    std::string first;
};
// The innermost collector alive on this thread; while it is null, logged messages are dropped.
thread_local LibraryErrors* currentErrors = nullptr;

void collectMessage(int level, const char* message)
{
    // Below error level, or once a message is already held, nothing is recorded.
    if (currentErrors != nullptr && level >= Exiv2::LogMsg::error && currentErrors->first.empty())
        currentErrors->first = QByteArray(message).trimmed().toStdString();
}

// Collects Exiv2's errors on this thread while it exists.
class CollectedErrors {
public:
    // The previous collector is saved and restored on destruction, so nested collectors must end
    // in reverse order of creation.
    CollectedErrors() : outer_(currentErrors) { currentErrors = &errors_; }
    ~CollectedErrors() { currentErrors = outer_; }
    // A copy would restore the outer pointer twice and could leave currentErrors pointing at a
    // destroyed errors_.
    CollectedErrors(const CollectedErrors&) = delete;
    CollectedErrors& operator=(const CollectedErrors&) = delete;
    const std::string& first() const { return errors_.first; }

private:
    LibraryErrors errors_;
    LibraryErrors* outer_;
};

std::mutex xmpToolkitMutex;

// Called by the XMP toolkit with lock true before and false after its work; the first argument is
// the nullptr given to initialize and goes unused.
void lockXmpToolkit(void*, bool lock)
{
    if (lock)
        xmpToolkitMutex.lock();
    else
        xmpToolkitMutex.unlock();
}

// The XMP toolkit must be set up once before any thread uses it; namespaces
// it meets in a packet are then registered under the lock.
bool setUpLibrary()
{
    // The handler is process-wide, so collectMessage must route by thread rather than by caller.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::error);
    Exiv2::LogMsg::setHandler(collectMessage);
    // The result only tells whether the toolkit started; prepareMetadataLibrary keeps it and does
    // not act on it.
    return Exiv2::XmpParser::initialize(lockXmpToolkit, nullptr);
}

Failure damagedMetadata(const std::string& why)
{
    return failureInTheirWords(FailureKind::MetadataLeftOut, QString::fromStdString(why));
}

std::unique_ptr<Exiv2::Image> openInMemory(const QByteArray& bytes)
{
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
    return std::unique_ptr<Exiv2::Image>(image.release());
}

template <typename Data>
void eraseWhere(Data& data, auto condition)
{
    // erase returns the entry after the removed one, so the iterator only advances when nothing is
    // erased.
    for (auto entry = data.begin(); entry != data.end();)
        entry = condition(*entry) ? data.erase(entry) : std::next(entry);
}

template <typename Data, typename Key, typename Value>
void setIfPresent(Data& data, const char* name, const Value& value)
{
    // Only an existing entry is changed: a source without the tag does not gain one.
    const auto entry = data.findKey(Key(name));
    if (entry != data.end())
        *entry = value;
}

// Tags of the first directory that describe how a TIFF source stores its
// own pixels or hold blocks that are carried on their own (the colour
// profile, XMP, IPTC): they say nothing true about the output.
constexpr std::array sourceStorageTags{
    "Exif.Image.NewSubfileType", "Exif.Image.SubfileType", "Exif.Image.ImageWidth", "Exif.Image.ImageLength",
    "Exif.Image.BitsPerSample", "Exif.Image.Compression", "Exif.Image.PhotometricInterpretation",
    "Exif.Image.FillOrder", "Exif.Image.StripOffsets", "Exif.Image.SamplesPerPixel", "Exif.Image.RowsPerStrip",
    "Exif.Image.StripByteCounts", "Exif.Image.PlanarConfiguration", "Exif.Image.Predictor", "Exif.Image.ColorMap",
    "Exif.Image.TileWidth", "Exif.Image.TileLength", "Exif.Image.TileOffsets", "Exif.Image.TileByteCounts",
    "Exif.Image.ExtraSamples", "Exif.Image.SampleFormat", "Exif.Image.JPEGTables", "Exif.Image.SubIFDs",
    "Exif.Image.InterColorProfile", "Exif.Image.XMLPacket", "Exif.Image.IPTCNAA", "Exif.Image.ImageResources",
};

void eraseSourceStorage(Exiv2::ExifData& exif)
{
    // Names missing from the source are simply skipped.
    for (const char* name : sourceStorageTags) {
        const auto entry = exif.findKey(Exiv2::ExifKey(name));
        if (entry != exif.end())
            exif.erase(entry);
    }
}

void eraseLocation(MetadataBlocks& blocks)
{
    eraseWhere(blocks.exif, [](const Exiv2::Exifdatum& datum) {
        // Both the GPS directory's entries and the tag that points to that directory go.
        return datum.groupName() == "GPSInfo" || datum.key() == "Exif.Image.GPSTag";
    });
    eraseWhere(blocks.xmp, [](const Exiv2::Xmpdatum& datum) { return datum.key().starts_with("Xmp.exif.GPS"); });
}

// The pixels are turned upright as they are decoded.
void setUpright(MetadataBlocks& blocks)
{
    setIfPresent<Exiv2::ExifData, Exiv2::ExifKey>(blocks.exif, "Exif.Image.Orientation", uint16_t(1));
    setIfPresent<Exiv2::XmpData, Exiv2::XmpKey>(blocks.xmp, "Xmp.tiff.Orientation", std::string("1"));
}

void setDimensions(MetadataBlocks& blocks, QSize size)
{
    const auto width = uint32_t(size.width());
    const auto height = uint32_t(size.height());
    setIfPresent<Exiv2::ExifData, Exiv2::ExifKey>(blocks.exif, "Exif.Photo.PixelXDimension", width);
    setIfPresent<Exiv2::ExifData, Exiv2::ExifKey>(blocks.exif, "Exif.Photo.PixelYDimension", height);
    setIfPresent<Exiv2::XmpData, Exiv2::XmpKey>(blocks.xmp, "Xmp.exif.PixelXDimension", std::to_string(width));
    setIfPresent<Exiv2::XmpData, Exiv2::XmpKey>(blocks.xmp, "Xmp.exif.PixelYDimension", std::to_string(height));
    setIfPresent<Exiv2::XmpData, Exiv2::XmpKey>(blocks.xmp, "Xmp.tiff.ImageWidth", std::to_string(width));
    setIfPresent<Exiv2::XmpData, Exiv2::XmpKey>(blocks.xmp, "Xmp.tiff.ImageLength", std::to_string(height));
}

// Exiv2 drops an XMP packet it cannot parse without a word.
bool xmpPacketDamaged(const std::string& packet)
{
    Exiv2::XmpData parsed;
    // An empty packet counts as undamaged; any nonzero result from decode means the parse failed.
    return !packet.empty() && Exiv2::XmpParser::decode(parsed, packet) != 0;
}

std::shared_ptr<const MetadataBlocks> keptBlocks(Exiv2::Image& image, MetadataChoice choice)
{
    auto blocks = std::make_shared<MetadataBlocks>();
    blocks->exif = image.exifData();
    blocks->xmp = image.xmpData();
    blocks->iptc = image.iptcData();
    // Removes the thumbnail's tags from the copy only; the image's own data is left as read.
    Exiv2::ExifThumb(blocks->exif).erase();
    eraseSourceStorage(blocks->exif);
    setUpright(*blocks);
    if (choice == MetadataChoice::NoLocation)
        eraseLocation(*blocks);
    if (blocks->empty())
        return nullptr;
    return blocks;
}

QByteArray iccProfileOf(Exiv2::Image& image)
{
    // No profile gives an empty array, which readers treat as none.
    if (!image.iccProfileDefined())
        return {};
    const Exiv2::DataBuf* profile = image.iccProfile();
    return QByteArray(reinterpret_cast<const char*>(profile->pData_), qsizetype(profile->size_));
}

// Dots per metre from an EXIF resolution and its unit (inches unless it
// says centimetres); 0 when there is none.
int dotsPerMeter(const Exiv2::ExifData& exif, const char* name)
{
    const auto resolution = exif.findKey(Exiv2::ExifKey(name));
    if (resolution == exif.end() || resolution->count() == 0)
        return 0;
    const auto unit = exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
    const bool centimetres = unit != exif.end() && unit->count() > 0 && unit->toLong() == 3;
    // At 300 per inch this is 300 / 0.0254 ≈ 11811.02, rounded to 11811; at 118 per centimetre,
    // 11800.
    const double perMeter = resolution->toFloat() * (centimetres ? 100.0 : 1.0 / 0.0254);
    // Values below 1 or above 1e7 dots per metre are treated as absent.
    return perMeter >= 1 && perMeter <= 1e7 ? qRound(perMeter) : 0;
}

// A block the library cannot read is left out with the others; the colour
// profile is kept when it was read nonetheless.
void readInto(SourceMetadata& source, const QByteArray& file, MetadataChoice choice)
{
    // Must outlive every Exiv2 call below so that their logged errors are caught.
    const CollectedErrors errors;
    const std::unique_ptr<Exiv2::Image> image = openInMemory(file);
    image->readMetadata();
    // Read before the choice is checked, so the profile is kept even with MetadataChoice::None.
    source.iccProfile = iccProfileOf(*image);
    if (choice == MetadataChoice::None)
        return;
    if (!errors.first().empty())
        source.damage = damagedMetadata(errors.first());
    else if (xmpPacketDamaged(image->xmpPacket()))
        source.damage = damagedMetadata("XMP packet could not be parsed");
    // Damaged metadata leaves blocks and resolution unset while the profile stays.
    if (source.damage.failed())
        return;
    source.blocks = keptBlocks(*image, choice);
    const QSize resolution(dotsPerMeter(image->exifData(), "Exif.Image.XResolution"),
                           dotsPerMeter(image->exifData(), "Exif.Image.YResolution"));
    // Resolution is taken only when blocks are kept and both axes are positive.
    if (source.blocks && resolution.width() > 0 && resolution.height() > 0)
        source.dotsPerMeter = resolution;
}

QByteArray contentsOf(Exiv2::BasicIo& io)
{
    // The io must be open before mmap exposes its bytes; they are copied before unmapping.
    io.open();
    const Exiv2::byte* bytes = io.mmap();
    QByteArray contents(reinterpret_cast<const char*>(bytes), qsizetype(io.size()));
    io.munmap();
    io.close();
    return contents;
}

Failure writeInto(QByteArray& encoded, const SourceMetadata& source, QSize size)
{
    const CollectedErrors errors;
    // The collector covers both the open and the write below.
    const std::unique_ptr<Exiv2::Image> image = openInMemory(encoded);
    // A JPEG's or PNG's profile is already in place and is kept as it is.
    if (image->imageType() == Exiv2::ImageType::jpeg || image->imageType() == Exiv2::ImageType::png) {
        // Reading first keeps the profile the encoder or pngWithColourProfile already put in place
        // when writeMetadata rewrites the file.
        image->readMetadata();
    } else if (!source.iccProfile.isEmpty()) {
        Exiv2::DataBuf profile(reinterpret_cast<const Exiv2::byte*>(source.iccProfile.constData()),
                               long(source.iccProfile.size()));
        image->setIccProfile(profile, false);
    }
    if (source.blocks) {
        MetadataBlocks blocks = *source.blocks;
        setDimensions(blocks, size);
        image->setExifData(blocks.exif);
        image->setXmpData(blocks.xmp);
        image->setIptcData(blocks.iptc);
    }
    image->writeMetadata();
    // On error, encoded is left as the encoder produced it, since it is only replaced afterwards.
    if (!errors.first().empty())
        return damagedMetadata(errors.first());
    encoded = contentsOf(image->io());
    return {};
}

} // namespace

void prepareMetadataLibrary()
{
    // A function-local static is initialised once even when several threads arrive together.
    static const bool ready = setUpLibrary();
    (void)ready;
}

QColorSpace colourSpaceShownAsSrgb(const QByteArray& iccProfile)
{
    if (iccProfile.isEmpty())
        return {};
    const QColorSpace declared = QColorSpace::fromIccProfile(iccProfile);
    // An sRGB profile, or one QColorSpace cannot build, gives an invalid colour space: nothing to
    // convert.
    return declared == QColorSpace(QColorSpace::SRgb) ? QColorSpace() : declared;
}

bool holdsMetadata(const QByteArray& encoder)
{
    return encoder == "jpeg" || encoder == "png" || encoder == "tiff";
}

SourceMetadata readSourceMetadata(const QByteArray& file, const QByteArray& format, MetadataChoice choice)
{
    SourceMetadata source;
    // Formats that hold no metadata return an empty source without touching the library.
    if (!holdsMetadata(format))
        return source;
    prepareMetadataLibrary();
    try {
        readInto(source, file, choice);
    } catch (const std::exception& error) {
        // Any exception clears the profile too; damage is reported only if metadata was to be
        // kept.
        source = {};
        if (choice != MetadataChoice::None)
            source.damage = damagedMetadata(error.what());
    } catch (...) {
        source = {};
        if (choice != MetadataChoice::None)
            source.damage = damagedMetadata("unknown error");
    }
    return source;
}

Failure addSourceMetadata(QByteArray& encoded, const QByteArray& encoder, const SourceMetadata& source, QSize size)
{
    if (!holdsMetadata(encoder))
        return {};
    // Exiv2 would give the PNG's profile chunk no name, which libpng refuses.
    if (encoder == "png" && !source.iccProfile.isEmpty())
        encoded = pngWithColourProfile(encoded, source.iccProfile);
    if (source.damage.failed())
        return source.damage;
    // Only a TIFF needs Exiv2 to add the profile; a JPEG's encoder writes it and a PNG's was just
    // inserted.
    const bool profileToAdd = encoder == "tiff" && !source.iccProfile.isEmpty();
    if (!source.blocks && !profileToAdd)
        return {};
    prepareMetadataLibrary();
    try {
        return writeInto(encoded, source, size);
    } catch (const std::exception& error) {
        return damagedMetadata(error.what());
    } catch (...) {
        return damagedMetadata("unknown error");
    }
}
