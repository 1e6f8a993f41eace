/*
 * Opens a table file, checks its structure and decodes fields out of a single record buffer.
 * Control runs from Open or OpenFiles, which builds the list of fields with their byte offsets,
 * through ReadRecord, which fills the buffer, to the value readers, which find a field by name and
 * decode its bytes. The value readers throw until a record has been read, and each ReadRecord
 * replaces the bytes of the one before. SoundTableFile must accept the file before pxlib sees it,
 * and its record count replaces the header's. Close resets all of this state, so one object can
 * open several tables in turn.
 */
#include "data/ParadoxTable.h"

#include "data/TextDecoding.h"

extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

// Days from 1 January of the year 1 (day 1 in the table's dates) to 30 December 1899.
constexpr double kDaysBefore1899 = 693594.0;
constexpr double kMillisecondsPerDay = 86400000.0;

// Folds byte by byte; the unsigned char parameter keeps bytes from 0x80 up from reaching tolower
// as negative values, which would be undefined.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool AllZero(const unsigned char* p, std::size_t n) {
    return std::all_of(p, p + n, [](unsigned char c) { return c == 0; });
}

// Paradox stores integers big-endian with the sign bit inverted; all bytes 0 is NULL.
std::optional<std::int64_t> StoredInteger(const unsigned char* p, std::size_t n) {
    if (AllZero(p, n))
        return std::nullopt;
    // In a two-byte field 80 05 becomes 0005, which is 5, and 7F FF becomes FFFF, which the sign
    // extension below turns into -1. A stored zero is 80 00 and so stays distinct from NULL.
    std::uint64_t value = p[0] ^ 0x80u;
    for (std::size_t i = 1; i < n; ++i)
        value = value << 8 | p[i];
    // Sign-extend from n bytes.
    const unsigned bits = unsigned(n * 8);
    // An eight-byte value already fills the result, and shifting a 64-bit number by 64 would be
    // undefined, hence the test on bits.
    if (bits < 64 && (value >> (bits - 1)) & 1)
        value |= ~std::uint64_t(0) << bits;
    return std::int64_t(value);
}

// Doubles big-endian, positive ones with the sign bit set, negative ones with every bit
// inverted; all bytes 0 is NULL.
std::optional<double> StoredDouble(const unsigned char* p) {
    if (AllZero(p, 8))
        return std::nullopt;
    unsigned char b[8];
    std::memcpy(b, p, 8);
    // 1.0 (3F F0 00...) is stored as BF F0 00..., so clearing the top bit restores it; -1.0 (BF F0
    // 00...) is stored as 40 0F FF..., so its bytes are all inverted back.
    if (b[0] & 0x80)
        b[0] &= 0x7F;
    else
        for (unsigned char& c : b)
            c = static_cast<unsigned char>(~c);
    // Assembling the bits by shifts, first byte highest, gives the same value whatever the byte
    // order of the host.
    std::uint64_t bits = 0;
    for (unsigned char c : b)
        bits = bits << 8 | c;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Keeps pxlib's messages from being shown; OpenFiles and ReadRecord judge its calls by what they
// return.
void IgnoreErrors(pxdoc_t*, int, const char*, void*) {}

// Header and block numbers are little-endian, unlike the big-endian record values decoded above.
unsigned U16(const unsigned char* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

// pxlib trusts the table file's header and the chain of its data blocks: a chain that loops
// keeps it reading for ever, a record size of 0 divides by zero, a block beyond the file is read
// as if it were there. The header and the chain are checked here first, on the bytes of the open
// file. The number of records the chain's blocks hold; nullopt, with the reason, when the file
// cannot be read as a table.
std::optional<int> SoundTableFile(std::FILE* file, std::string& why) {
    // The reason for every refusal below, unless a read error or a password replaces it.
    why = "damaged or not a Paradox table";
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    if (std::ferror(file)) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    constexpr std::size_t kFixedHeader = 0x58;
    if (bytes.size() < kFixedHeader)
        return std::nullopt;
    const std::size_t recordSize = U16(&bytes[0x00]);
    const std::size_t headerSize = U16(&bytes[0x02]);
    const unsigned blockKiB = bytes[0x05];
    const unsigned fileBlocks = U16(&bytes[0x0C]);
    const unsigned numFields = U16(&bytes[0x21]);
    // These limits also keep the fixed header offsets used below inside `bytes`.
    if (recordSize == 0 || headerSize < kFixedHeader || headerSize > bytes.size() ||
        blockKiB == 0 || blockKiB > 32 || numFields == 0 || numFields > 255)
        return std::nullopt;
    // Tables enciphered with a password are not read (the import asks for none).
    const auto u32 = [&bytes](std::size_t at) {
        return U16(&bytes[at]) | unsigned(U16(&bytes[at + 2])) << 16;
    };
    unsigned encryption = u32(0x25);
    if (encryption == 0xFF00FF00u) // the key is in the header's second part
        encryption = headerSize >= 0x78 ? u32(0x5C) : 0;
    if (encryption != 0) {
        why = "protected by a password";
        return std::nullopt;
    }
    const std::size_t blockSize = std::size_t(blockKiB) * 1024;
    // Six bytes head each block, with the next block's number at 0 and the last record's position
    // at 4; a block must hold them and at least one record.
    if (recordSize + 6 > blockSize)
        return std::nullopt;
    // Every block the header counts is in the file, and the field descriptions (type and
    // length, two bytes each, after the fixed part) are in the header and make up the record.
    if (bytes.size() < headerSize + std::size_t(fileBlocks) * blockSize)
        return std::nullopt;
    const std::size_t descriptions = bytes[0x39] >= 4 ? 0x78 : 0x58;
    if (descriptions + numFields * 2 > headerSize)
        return std::nullopt;
    std::size_t fieldBytes = 0;
    for (unsigned i = 0; i < numFields; ++i)
        fieldBytes += bytes[descriptions + i * 2 + 1];
    if (fieldBytes != recordSize)
        return std::nullopt;
    // Blocks are numbered from 1, hence the extra element. Since no block may be visited twice,
    // the walk ends after at most fileBlocks steps even if the links form a loop.
    std::vector<bool> visited(fileBlocks + 1, false);
    long long records = 0;
    for (unsigned block = U16(&bytes[0x0E]); block != 0;) {
        if (block > fileBlocks || visited[block])
            return std::nullopt;
        visited[block] = true;
        const std::size_t start = headerSize + std::size_t(block - 1) * blockSize;
        if (start + blockSize > bytes.size())
            return std::nullopt;
        // Read as signed, since an empty block holds a negative number. With 100-byte records, 300
        // means that records start at 0, 100, 200 and 300, so the block adds 300 / 100 + 1 = 4.
        const int lastRecord = std::int16_t(U16(&bytes[start + 4]));
        if (lastRecord >= 0 && std::size_t(lastRecord) + recordSize + 6 > blockSize)
            return std::nullopt;
        // The block's last record starts at `lastRecord`; an empty block has -recordSize.
        if (lastRecord >= 0)
            records += lastRecord / std::int64_t(recordSize) + 1;
        block = U16(&bytes[start]);
    }
    return int(std::min<long long>(records, INT32_MAX));
}

} // namespace

ParadoxTable::ParadoxTable() = default;

ParadoxTable::~ParadoxTable() {
    Close();
}

// A folder that cannot be listed gives an empty path, just as a missing file does. If two names
// differ only in case, the one the directory lists first is taken.
std::filesystem::path ParadoxTable::FindFile(const std::filesystem::path& folder,
                                             const std::string& name) {
    std::error_code error;
    const std::string wanted = Lower(name);
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && Lower(it->path().filename().string()) == wanted)
            return it->path();
    }
    return {};
}

bool ParadoxTable::Open(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path table = FindFile(folder, name + ".DB");
    if (table.empty()) {
        // Close clears openError_, so the reason has to be set after it; the `fail` helper in
        // OpenFiles keeps the same order.
        Close();
        openError_ = "not found";
        return false;
    }
    return OpenFiles(table, FindFile(folder, name + ".MB"));
}

bool ParadoxTable::OpenFiles(const std::filesystem::path& table,
                             const std::filesystem::path& blobs) {
    Close();
    // pxlib's own PX_open_file asks for writing too, which a read-only file refuses.
    file_ = std::fopen(table.c_str(), "rb");
    if (!file_) {
        openError_ = std::strerror(errno);
        return false;
    }
    const auto fail = [this](std::string why) {
        Close();
        openError_ = std::move(why);
        return false;
    };
    std::string why;
    const std::optional<int> chained = SoundTableFile(file_, why);
    // The check has read the handle to its end, so it is rewound before pxlib takes it over.
    if (!chained || std::fseek(file_, 0, SEEK_SET) != 0)
        return fail(why);
    doc_ = PX_new2(IgnoreErrors, nullptr, nullptr, nullptr);
    if (!doc_)
        return fail("out of memory");
    if (PX_open_fp(doc_, file_) < 0)
        return fail("damaged or not a Paradox table");
    const int count = PX_get_num_fields(doc_);
    const pxfield_t* fields = PX_get_fields(doc_);
    const int size = PX_get_recordsize(doc_);
    if (count <= 0 || !fields || size <= 0)
        return fail("damaged or not a Paradox table");
    // Fields lie in the record one after another in header order: lengths 4, 20 and 8 give offsets
    // 0, 4 and 24.
    std::size_t offset = 0;
    bool hasBlobs = false;
    for (int i = 0; i < count; ++i) {
        const pxfield_t& f = fields[i];
        if (f.px_flen <= 0)
            return fail("damaged or not a Paradox table");
        fields_.push_back(
            {f.px_fname ? f.px_fname : "", f.px_ftype, offset, std::size_t(f.px_flen)});
        offset += std::size_t(f.px_flen);
        hasBlobs = hasBlobs || f.px_ftype == pxfMemoBLOb || f.px_ftype == pxfBLOb ||
                   f.px_ftype == pxfFmtMemoBLOb || f.px_ftype == pxfOLE || f.px_ftype == pxfGraphic;
    }
    // Fields that do not fit the record would be read past it.
    if (offset > std::size_t(size))
        return fail("damaged or not a Paradox table");
    // The blocks hold the records; pxlib reads as many as its header counts, which is set to
    // what the blocks hold.
    headerCount_ = PX_get_num_records(doc_);
    records_ = *chained;
    if (!doc_->px_head)
        return fail("damaged or not a Paradox table");
    // headerCount_ has to be taken before this line, which overwrites the header's figure that
    // DamageReport compares with records_.
    doc_->px_head->px_numrecords = records_;
    codePage_ = doc_->px_head ? doc_->px_head->px_doscodepage : 0;
    // Holds exactly one record. The value readers index it by a field's offset and length without
    // another bounds check, relying on the comparison of `offset` with `size` above.
    record_.assign(std::size_t(size), 0);
    // A blob file that does not open leaves the table usable: blobs short enough to lie in the
    // record still read, and Blob throws for the others.
    if (!blobs.empty())
        blobs_.Open(blobs);
    blobFileMissing_ = hasBlobs && !blobs_.IsOpen();
    return true;
}

void ParadoxTable::Close() {
    // pxlib reads through file_, so its document is closed and deleted before the handle is.
    if (doc_) {
        PX_close(doc_);
        PX_delete(doc_);
    }
    doc_ = nullptr;
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    openError_.clear();
    records_ = 0;
    headerCount_ = 0;
    codePage_ = 0;
    blobFileMissing_ = false;
    skipped_.clear();
    fields_.clear();
    record_.clear();
    haveRecord_ = false;
    blobs_.Close();
}

int ParadoxTable::RecordCount() const {
    return doc_ ? records_ : 0;
}

void ParadoxTable::SkipRecord(int index) {
    skipped_.insert(index);
}

int ParadoxTable::SkippedCount() const {
    return int(skipped_.size());
}

// With 120 records in the header, 118 in the blocks and 3 skipped, the line reads "its header
// counts 120 records, its data blocks hold 118; 3 of 118 records could not be read and were
// skipped".
std::string ParadoxTable::DamageReport(const std::string& name) const {
    if (!doc_)
        return "Table " + name + " could not be read (" +
               (openError_.empty() ? std::string("not opened") : openError_) +
               "): nothing of it was imported.";
    const int skipped = SkippedCount();
    const bool headerDiffers = headerCount_ != records_;
    // A missing blob file alone gives no report; it is mentioned only beside skipped records or a
    // differing count.
    if (skipped == 0 && !headerDiffers)
        return {};
    std::string text = "Table " + name + ": ";
    if (headerDiffers)
        text += "its header counts " + std::to_string(headerCount_) +
                " records, its data blocks hold " + std::to_string(records_) + "; ";
    if (skipped > 0)
        text += std::to_string(skipped) + " of " + std::to_string(records_) +
                " records could not be read and were skipped";
    else
        text += "all " + std::to_string(records_) + " were read";
    if (blobFileMissing_)
        text += " (its blob file " + name + ".MB could not be read)";
    return text + ".";
}

bool ParadoxTable::ReadRecord(int index) {
    // Cleared first, so that after a failed read the value readers throw instead of returning the
    // previous record's values.
    haveRecord_ = false;
    if (!doc_ || index < 0 || index >= RecordCount())
        return false;
    // Zero bytes decode as NULL or as empty text, so nothing of the previous record can show
    // through.
    std::fill(record_.begin(), record_.end(), 0);
    haveRecord_ = PX_get_record(doc_, index, record_.data()) != nullptr;
    return haveRecord_;
}

bool ParadoxTable::HasField(const std::string& name) const {
    const std::string wanted = Lower(name);
    return std::any_of(fields_.begin(), fields_.end(),
                       [&](const Field& f) { return Lower(f.name) == wanted; });
}

// The shared gate of the value readers. The returned reference points into fields_ and is valid
// until Close or the next opening.
const ParadoxTable::Field& ParadoxTable::FieldNamed(const std::string& name) const {
    if (!haveRecord_)
        throw Error("No record has been read.");
    const std::string wanted = Lower(name);
    for (const Field& f : fields_)
        if (Lower(f.name) == wanted)
            return f;
    throw Error("Field '" + name + "' not found.");
}

std::optional<double> ParadoxTable::RawNumber(const Field& field) const {
    const auto* p = reinterpret_cast<const unsigned char*>(record_.data()) + field.offset;
    switch (field.type) {
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
    case pxfDate:
    case pxfTime:
    case pxfLogical:
        // The value is collected in 64 bits, so any length from 1 to 8 works; a one-byte logical
        // gives 1 for 81 and 0 for 80.
        if (field.length > 8)
            throw Error("Field '" + field.name + "' has an invalid length.");
        if (auto v = StoredInteger(p, field.length))
            return double(*v);
        return std::nullopt;
    case pxfNumber:
    case pxfCurrency:
    case pxfTimestamp:
        // StoredDouble reads eight bytes whatever the field's length, so a shorter field would
        // make it read into the next one.
        if (field.length != 8)
            throw Error("Field '" + field.name + "' has an invalid length.");
        return StoredDouble(p);
    default:
        throw Error("Field '" + field.name + "' is not a number.");
    }
}

std::string ParadoxTable::Decoded(std::string_view bytes) const {
    if (codePage_ != 0)
        if (std::optional<std::string> text = Utf8FromCodePage(bytes, codePage_))
            return *std::move(text);
    return DecodeStoredText(bytes);
}

std::string ParadoxTable::Text(const std::string& name) const {
    const Field& field = FieldNamed(name);
    const char* p = record_.data() + field.offset;
    if (field.type == pxfAlpha) {
        // A text that fills its field has no terminating zero, so the search stops at the field's
        // length.
        const std::size_t n = strnlen(p, field.length);
        return Decoded(std::string_view(p, n));
    }
    if (field.type == pxfMemoBLOb || field.type == pxfFmtMemoBLOb) {
        const std::vector<unsigned char> memo = Blob(name);
        // A memo's text ends at its first zero byte; whatever follows in the blob is dropped.
        const auto end = std::find(memo.begin(), memo.end(), 0);
        return Decoded(std::string(memo.begin(), end));
    }
    // Dates and times come out as their raw stored number, not as a calendar date: 1 January 2000
    // in a date field reads as "730120".
    const std::optional<double> value = RawNumber(field);
    if (!value)
        return {};
    char text[64];
    // Whole numbers below 1e15 print every digit, so 42 gives "42"; 2.5 gives "2.5", and 1e15
    // itself takes the other branch and gives "1e+15".
    if (std::floor(*value) == *value && std::fabs(*value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", *value);
    else
        std::snprintf(text, sizeof text, "%.15g", *value);
    return text;
}

double ParadoxTable::Number(const std::string& name) const {
    const std::optional<double> value = RawNumber(FieldNamed(name));
    // Damaged bytes can decode to NaN or infinity; these read as 0 too, so WholeNumber compares
    // and converts finite values.
    return value && std::isfinite(*value) ? *value : 0.0;
}

int ParadoxTable::WholeNumber(const std::string& name) const {
    const double value = std::trunc(Number(name));
    // Clamped before the cast, because converting a double outside the range of int is undefined:
    // 3e9 gives 2147483647, while -2.7 was already truncated to -2.
    if (value <= double(INT32_MIN))
        return INT32_MIN;
    if (value >= double(INT32_MAX))
        return INT32_MAX;
    return int(value);
}

double ParadoxTable::DateTime(const std::string& name) const {
    const Field& field = FieldNamed(name);
    const std::optional<double> value = RawNumber(field);
    // Leaves before the shift to 1899, so a NULL date gives 0 and not -693594.
    if (!value || !std::isfinite(*value))
        return 0.0;
    switch (field.type) {
    case pxfDate:
        // 1 January 2000 is stored as day 730120 and becomes 730120 - 693594 = 36526.
        return *value - kDaysBefore1899;
    case pxfTime:
        // A time counts milliseconds since midnight, so noon, 43200000, becomes 0.5 with no day
        // part.
        return *value / kMillisecondsPerDay;
    case pxfTimestamp:
        // A timestamp counts milliseconds on the same day scale as a date, so it is divided first
        // and shifted afterwards.
        return *value / kMillisecondsPerDay - kDaysBefore1899;
    default:
        return *value; // a plain number holds a date-time of this program's kind already
    }
}

std::vector<unsigned char> ParadoxTable::Blob(const std::string& name) const {
    const Field& field = FieldNamed(name);
    switch (field.type) {
    case pxfMemoBLOb:
    case pxfBLOb:
    case pxfFmtMemoBLOb:
    case pxfOLE:
    case pxfGraphic:
    case pxfBytes:
        break;
    default:
        throw Error("Field '" + name + "' is not a blob.");
    }
    const auto* p = reinterpret_cast<const unsigned char*>(record_.data()) + field.offset;
    // A bytes field lies wholly in the record and has no trailing block reference, so it is copied
    // without the blob file.
    if (field.type == pxfBytes)
        return {p, p + field.length};
    std::optional<std::vector<unsigned char>> blob = blobs_.Read({p, field.length});
    // An empty blob arrives as an empty vector and is returned; only nullopt, a blob that cannot
    // be read, throws, so callers can tell the two apart.
    if (!blob)
        throw Error("The blob of field '" + name + "' cannot be read.");
    return *std::move(blob);
}
