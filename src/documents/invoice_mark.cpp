#include "documents/invoice_mark.h"

#include "documents/reports.h"
#include "foundation/languages.h"
#include "pdf/pdf_info_reader.h"

#include <QString>
#include <QStringList>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Reports {

namespace {

// The producer the program's PDF writer names, whatever its version.
constexpr std::string_view ProducerStart = "Tandrevo PDF";

// What the document information of a file says of it.
struct Mark {
    bool ofThisProgram = false;
    QString title;
};

// The file as the file system describes it: what changes whenever its bytes may have.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static Stamp Of(const struct stat& status)
    {
        return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
    }
    bool operator==(const Stamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// A folder may hold thousands of PDFs under invoice names (a supplier's, numbered by date, stand
// above every number of the practice), and each print asks about them again: a file is read once
// and its mark kept while its stamp stays.
constexpr std::size_t MostRemembered = 100000;
// A file changed again within the same tick of the clock that stamps it keeps its stamp: only a
// stamp older than the coarsest tick (a FAT share's two seconds) tells of the bytes for good.
constexpr time_t SettledAfterSeconds = 3;

std::mutex rememberedLock;
std::unordered_map<std::string, std::pair<Stamp, Mark>> remembered;

class FileSource : public Pdf::ByteSource {
public:
    FileSource(int fd, std::int64_t size) : fd_(fd), size_(size) {}
    std::int64_t Size() const override { return size_; }
    std::string Read(std::int64_t offset, std::size_t length) const override
    {
        if (offset < 0 || offset >= size_)
            return {};
        std::string bytes(std::min<std::size_t>(length, std::size_t(size_ - offset)), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done,
                                        static_cast<off_t>(offset) + off_t(done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += std::size_t(got);
        }
        bytes.resize(done);
        return bytes;
    }

private:
    int fd_;
    std::int64_t size_;
};

// A text string of the document information: UTF-16 or UTF-8 after their byte order marks, else
// one byte a character.
QString Text(const std::string& bytes)
{
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        QString text;
        for (std::size_t k = 2; k + 1 < bytes.size(); k += 2)
            text += QChar(static_cast<char16_t>((byte(k) << 8) | byte(k + 1)));
        return text;
    }
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        return QString::fromUtf8(bytes.data() + 3, qsizetype(bytes.size() - 3));
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

Mark MarkOf(const std::optional<Pdf::InformationStrings>& information)
{
    if (!information)
        return {};
    const auto entry = [&information](const char* key) -> std::optional<QString> {
        const auto found = information->find(key);
        if (found == information->end())
            return std::nullopt;
        return Text(found->second);
    };
    const std::optional<QString> producer = entry("Producer");
    const std::optional<QString> creator = entry("Creator");
    Mark mark;
    mark.ofThisProgram = producer &&
                         producer->startsWith(QLatin1String(ProducerStart.data(),
                                                            qsizetype(ProducerStart.size()))) &&
                         creator && *creator == DefaultReportState().Creator;
    mark.title = entry("Title").value_or(QString());
    return mark;
}

bool Settled(const struct stat& status)
{
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    return status.st_ctim.tv_sec + SettledAfterSeconds < now.tv_sec &&
           status.st_mtim.tv_sec + SettledAfterSeconds < now.tv_sec;
}

Mark MarkOfFile(const std::string& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    {
        const std::lock_guard<std::mutex> lock(rememberedLock);
        const auto found = remembered.find(file);
        if (found != remembered.end() && found->second.first == Stamp::Of(status))
            return found->second.second;
    }
    // Not blocking: a pipe put under the name between the look and the opening answers nothing.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return {};
    }
    const Mark mark =
        MarkOf(Pdf::ReadDocumentInformation(FileSource(fd, std::int64_t(opened.st_size))));
    struct stat after {};
    const bool unchanged = ::fstat(fd, &after) == 0 && Stamp::Of(after) == Stamp::Of(opened);
    ::close(fd);
    if (unchanged && Settled(after)) {
        const std::lock_guard<std::mutex> lock(rememberedLock);
        if (remembered.size() >= MostRemembered)
            remembered.clear();
        remembered[file] = {Stamp::Of(after), mark};
    }
    return mark;
}

} // namespace

bool IsInvoiceOfThisProgram(const std::string& file)
{
    const Mark mark = MarkOfFile(file);
    return mark.ofThisProgram &&
           Languages::InEveryLanguage("Shared", "Invoice").contains(mark.title);
}

bool IsDocumentOfThisProgram(const std::string& file)
{
    return MarkOfFile(file).ofThisProgram;
}

} // namespace Reports
