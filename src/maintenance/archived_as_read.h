#pragma once

// What an archive and its question read of each session they name, so that the deletion, under
// the write lock, deletes only while the file still holds every one of them so. A second copy of
// the program may change a session between the load and the Yes (a reset of its invoice date, an
// edit of its notes): the archive PDF would not hold it as it is, and the question would not say
// what the deletion loses.

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace Archiving {

// One client's share of a session as read: its client, fee and invoice number (a digest of the
// number as stored, so a damaged one counts as well).
struct ShareAsRead {
    int64_t clientId = 0;
    int64_t feeCents = 0;
    QByteArray number;

    bool operator==(const ShareAsRead&) const = default;
    bool operator<(const ShareAsRead& other) const
    {
        return std::tie(clientId, feeCents, number) <
               std::tie(other.clientId, other.feeCents, other.number);
    }
};

// One session as read: the digest of its Sessions row (who wrote it and when left out), its
// shares and its therapists, the lists in order.
struct SessionAsRead {
    QByteArray row;
    std::vector<ShareAsRead> shares;
    std::vector<int64_t> therapists;
};

class SessionsAsRead {
public:
    // At the load, on its connection and inside the reading that fills the archive: the rows and
    // people of the sessions it listed, by their IDs. False when they cannot be read.
    bool ReadLoaded(int64_t connection, const std::vector<int64_t>& ids);
    // After the question's count has looked at the shares' numbers (it may mend some), inside
    // the reading of its count: the numbers of these sessions' shares as it read them.
    bool ReadCounted(int64_t connection, const std::vector<int64_t>& ids);
    // Inside the deletion's transaction: whether the file still holds each of these sessions as
    // read, its row and people as loaded and its shares' numbers as counted. A session that is
    // gone, or was not read, is not. Nothing when the file cannot be read.
    std::optional<bool> StillAsRead(int64_t connection, const std::vector<int64_t>& ids) const;
    void Clear();

private:
    std::unordered_map<int64_t, SessionAsRead> loaded_;
    std::unordered_map<int64_t, std::vector<ShareAsRead>> counted_;
};

} // namespace Archiving
