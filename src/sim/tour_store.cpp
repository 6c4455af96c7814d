/*
 * Keeps the entry lists of the tours and answers the command bytes that read and edit them. Handle
 * unpacks a command, passes its raw tour and index bytes to the matching method, and packs the
 * outcome into a reply. The range checks sit in those methods, so Handle itself checks only the
 * length.
 */
#include "sim/tour_store.h"

#include "codec/command_code.h"

namespace kvx::sim {

// An invalid tour counts as empty, which lets Entry, Delete and Replace reject it by their index
// check alone.
int TourStore::Count(int tour) const {
    return Valid(tour) ? static_cast<int>(tours_[static_cast<std::size_t>(tour)].size()) : 0;
}

std::optional<TourEntry> TourStore::Entry(int tour, int index) const {
    if (index < 0 || index >= Count(tour)) return std::nullopt;
    return tours_[static_cast<std::size_t>(tour)][static_cast<std::size_t>(index)];
}

std::optional<int> TourStore::Append(int tour, TourEntry e) {
    if (!Valid(tour) || Count(tour) >= kMaxEntries) return std::nullopt;
    tours_[static_cast<std::size_t>(tour)].push_back(e);
    return Count(tour) - 1;
}

// An index equal to the count is allowed and appends: with three entries, 3 is valid and 4 is not.
bool TourStore::Insert(int tour, int index, TourEntry e) {
    if (!Valid(tour) || index < 0 || index > Count(tour) || Count(tour) >= kMaxEntries) return false;
    auto& t = tours_[static_cast<std::size_t>(tour)];
    t.insert(t.begin() + index, e);
    return true;
}

bool TourStore::Delete(int tour, int index) {
    if (index < 0 || index >= Count(tour)) return false;
    auto& t = tours_[static_cast<std::size_t>(tour)];
    t.erase(t.begin() + index);
    return true;
}

bool TourStore::Replace(int tour, int index, TourEntry e) {
    if (index < 0 || index >= Count(tour)) return false;
    tours_[static_cast<std::size_t>(tour)][static_cast<std::size_t>(index)] = e;
    return true;
}

void TourStore::Clear(int tour) {
    if (Valid(tour)) tours_[static_cast<std::size_t>(tour)].clear();
}

void TourStore::LoadDemo() {
    for (int t = 0; t < kTours; ++t) Clear(t);
    // Tour 1 visits the three demo presets with two-second dwells; tours 2 and 3 are empty.
    Append(0, {0x41, 2});
    Append(0, {0x02, 2});
    Append(0, {0x83, 2});
}

void TourStore::Fill(int tour) {
    Clear(tour);
    // The first byte cycles through 1, 2, 3, so the fourth entry has 1 again.
    for (int i = 0; i < kMaxEntries; ++i) Append(tour, {static_cast<std::uint8_t>(1 + i % 3), 1});
}

// Returns nothing for an unknown code or too few bytes. A refused edit still gets a reply, with
// kNoEntry in place of the index: deleting index 5 of a three-entry tour answers code, tour,
// kNoEntry.
std::optional<Bytes> TourStore::Handle(std::span<const std::uint8_t> p) {
    using C = CommandCode;
    if (p.size() < 2) return std::nullopt;
    const std::uint8_t code = p[0];
    const std::uint8_t tour = p[1];
    auto entryReply = [&](std::uint8_t index, TourEntry e) { return Bytes{code, tour, index, e.a, e.b}; };
    auto index8 = [](std::optional<int> i) { return i ? static_cast<std::uint8_t>(*i) : kNoEntry; };

    switch (static_cast<C>(code)) {
    case C::CmdClearTour:
        Clear(tour);
        return Bytes{code, tour};
    case C::CmdTourCount:
        // Only the reported count is replaced; the stored entries can still be read and edited.
        if (tour == corrupt_) return Bytes{code, tour, kCorruptCount};
        return Bytes{code, tour, static_cast<std::uint8_t>(Count(tour))};
    case C::CmdReadTourEntry: {
        if (p.size() < 3) return std::nullopt;
        const auto e = Entry(tour, p[2]);
        // A missing entry is answered at full length, with a default entry behind kNoEntry.
        return e ? entryReply(p[2], *e) : entryReply(kNoEntry, {});
    }
    case C::CmdAppendTourEntry: {
        if (p.size() < 4) return std::nullopt;
        const TourEntry e{p[2], p[3]};
        return entryReply(index8(Append(tour, e)), e);
    }
    case C::CmdInsertTourEntry: {
        // One byte longer than an append, since the index in p[2] comes before the entry.
        if (p.size() < 5) return std::nullopt;
        const TourEntry e{p[3], p[4]};
        return entryReply(Insert(tour, p[2], e) ? p[2] : kNoEntry, e);
    }
    case C::CmdDeleteTourEntry:
        if (p.size() < 3) return std::nullopt;
        return Bytes{code, tour, Delete(tour, p[2]) ? p[2] : kNoEntry};
    case C::CmdReplaceTourEntry: {
        if (p.size() < 5) return std::nullopt;
        const TourEntry e{p[3], p[4]};
        return entryReply(Replace(tour, p[2], e) ? p[2] : kNoEntry, e);
    }
    default:
        return std::nullopt;
    }
}

}  // namespace kvx::sim
