// A device polyline with its runs along one pixel column cut short. A decimated trace keeps a column's
// first, lowest, highest and last point in every half-pixel cell, so about three in four of its lines
// run straight up or down one column of pixels, or stay on one pixel: drawn one by one they cost a
// line's set-up each for a pixel or two. The pixels such a run sets are its column from its lowest to
// its highest row, which at most three lines set as well.
#pragma once

#include <QPoint>

#include <vector>

class GColumnRunsC {
public:
    // Rewrites `points`: every run of consecutive vertices sharing x becomes its first vertex, its two
    // extremes (the nearer one to the first first) and its last, repeats dropped; the lines between runs
    // are kept as they are. The polyline so cut sets the same pixels as the whole one when each of its
    // lines is drawn as thin-line strands across its minor axis: a vertical line's strands cover the
    // columns beside it, a lone point's (a line of no length) the rows from `footFrom` to `footTo` from
    // it. A lone point those rows take beyond the run's span is kept as a line of no length at its end
    // of the span, or the run kept whole when it lies within; a run on one pixel keeps one such line.
    // Answers the cut polyline's first vertex; Count() vertices follow, valid until the next cut.
    const QPoint* Cut(const QPoint* points, int count, int footFrom, int footTo);
    int Count() const { return count_; }

private:
    // Kept between cuts (a trace's polyline of thousands of points is cut every frame), and sized to
    // hold three vertices for each one cut: a run keeps at most six.
    std::vector<QPoint> out_;
    int count_ = 0;
};
