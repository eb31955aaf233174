#pragma once
// The downloaded picture of a record, shared by every copy of that record.
//
// An offer is shown by its card, by the details popup the card opens and, once
// started, by My Offers; a store listing or a giveaway by its card and its
// popup. Each of them holds the record, and the picture arrives later, through
// the card. On the original platform the record is one object that all of them
// reference, so the picture the card stores is seen everywhere. Here the
// records stay plain values, which the lists, the JSON reader and writer and the
// side files handle as they are, and only the picture is shared: a copy of a
// record shares its picture with the record it was copied from, so a picture
// set through one copy reaches every other. A record made afresh (read from
// JSON, built from a feed record) has a picture of its own, empty at first.
// The text members of each copy stay its own.
//
// The picture is never read from or written to JSON.

#include <memory>
#include <utility>

struct Image;  // decoded pixels (platform/ui); only held here, never looked into

class SharedPicture {
public:
    SharedPicture() : slot_(std::make_shared<Slot>()) {}
    // No move: a moved-from record would be left without a slot, so a move
    // shares like a copy does.
    SharedPicture(const SharedPicture&) = default;
    SharedPicture& operator=(const SharedPicture&) = default;
    ~SharedPicture() = default;

    // The picture; null until one is set.
    const std::shared_ptr<const Image>& Get() const { return slot_->image; }
    // Sets (or, with null, removes) the picture of this record and of every copy of it.
    void Set(std::shared_ptr<const Image> image) { slot_->image = std::move(image); }

private:
    struct Slot {
        std::shared_ptr<const Image> image;
    };
    std::shared_ptr<Slot> slot_;
};
