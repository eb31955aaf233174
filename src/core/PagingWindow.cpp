/*
 * Works out which list indexes the slots show. The list's length is not stored: callers pass it in
 * with each change, and the slot queries then work from the stored bounds.
 */
#include "core/PagingWindow.h"

#include <algorithm>

int PagingWindow::Clamp(int v, int lower, int upper) {
    if (v < lower) return lower;
    if (v > upper) return upper;
    return v;
}

void PagingWindow::Open() {
    firstOfferIndex = 0;
    lastOfferIndex = offersPerPage;
    lastOfferIndexClamped = offersPerPage;
}

void PagingWindow::ClampToList(int count) {
    lastOfferIndexClamped = Clamp(lastOfferIndexClamped, 0, count);
}

void PagingWindow::SetWindow(int count) {
    firstOfferIndex = offersPerPage * page;
    lastOfferIndex = firstOfferIndex + windowSize;
    // With both sizes 30, page 1 of 45 records starts at 30 and its end is cut from 60 to 45, so
    // slots 0 to 14 hold records.
    lastOfferIndexClamped = Clamp(firstOfferIndex + windowSize, offersPerPage, count);
}

void PagingWindow::NextPage(int count) {
    ++page;
    SetWindow(count);
}

bool PagingWindow::PreviousPage(int count) {
    if (page <= 0) return false;
    --page;
    SetWindow(count);
    return true;
}

void PagingWindow::Sort(int count) {
    page = 0;
    firstOfferIndex = 0;
    lastOfferIndex = windowSize;
    lastOfferIndexClamped = Clamp(windowSize, offersPerPage, count);
}

int PagingWindow::SlotCount() const {
    return std::clamp(lastOfferIndex - firstOfferIndex, 0, std::max(windowSize, 0));
}

bool PagingWindow::SlotHolds(int k) const {
    return k >= 0 && k < SlotCount() && firstOfferIndex + k < lastOfferIndexClamped;
}

int PagingWindow::ShownEnd() const {
    // On a page past the list, say start 30 and end 20, this gives 30, so a loop from
    // firstOfferIndex runs zero times.
    return std::max(std::min(lastOfferIndexClamped, firstOfferIndex + SlotCount()), firstOfferIndex);
}

bool PagingWindow::NextPageVisible(int count) const {
    const int slots = SlotCount();
    return slots > 0 && SlotHolds(slots - 1) && lastOfferIndexClamped != count;
}
