#pragma once
// The index window of a paged list of card slots (the offer walls, My Offers,
// the survey wall, the admin dashboard): slot k shows list index
// firstOfferIndex + k, and the indexes from lastOfferIndexClamped on hold
// nothing, so their slots are hidden.
//
// The pages' own arithmetic, kept as it is because what they show depends on
// it:
//  - when the page opens, the window is offersPerPage indexes long; after a
//    page change or a sort it is windowSize long (30, or 10 on My Offers)
//    while its start steps by offersPerPage. The two differ only when a
//    template sets another offersPerPage: windows then overlap, or skip
//    indexes that no page ever shows;
//  - a page change or a sort clamps the end with the lower bound
//    offersPerPage tested first, so lastOfferIndexClamped may lie past the
//    list until ClampToList cuts it down, which the slot fill does first.
// Where that arithmetic would read outside the list or the slots it is made
// sound: PreviousPage on page 0 is refused (it would start at index -30), the
// slots end after windowSize even when an offersPerPage beyond that makes the
// first window longer, and ShownEnd() never passes the last slot.

class PagingWindow {
public:
    PagingWindow(int offersPerPage, int windowSize) : offersPerPage(offersPerPage), windowSize(windowSize) {}

    // v below lower gives lower; otherwise v above upper gives upper.
    static int Clamp(int v, int lower, int upper);

    // The page opens: the first offersPerPage indexes.
    void Open();
    // Cuts lastOfferIndexClamped to 0 … count; the pages do it before they
    // fill the slots or match records.
    void ClampToList(int count);

    // One page on: the window starts at offersPerPage × page.
    void NextPage(int count);
    // One page back; false, and nothing changes, on page 0.
    bool PreviousPage(int count);
    // A sort returns to page 0.
    void Sort(int count);

    // How many slots the window covers.
    int SlotCount() const;
    // Whether slot k holds a record (a shown card) rather than a hidden slot.
    bool SlotHolds(int k) const;
    // End (exclusive) of the indexes whose cards are shown: the loops over
    // shown records (pictures, completion checks) stop there.
    int ShownEnd() const;

    // After the slots are filled: the next-page button shows when the last
    // slot holds a record and the list goes on after lastOfferIndexClamped.
    bool NextPageVisible(int count) const;
    // After a page change or a sort: the previous-page button shows on every
    // page but the first. Before any, the template decides (hidden).
    bool PreviousPageVisible() const { return page > 0; }

    int page = 0;
    int offersPerPage;
    int firstOfferIndex = 0;
    int lastOfferIndex = 0;
    int lastOfferIndexClamped = 0;
    int windowSize;

private:
    void SetWindow(int count);
};
