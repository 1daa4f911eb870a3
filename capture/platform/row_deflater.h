#pragma once

#include <QByteArray>

namespace Glintpane {

// Raw deflate for rows of PNG bytes. Screens repeat what lies above and beside: a
// gradient's runs reappear a pixel over, two rows up; a window's text repeats the row
// above. A general compressor finds those matches only by searching, at a cost for every
// byte; this one first tries the few places a screen's matches lie (the pixel to the
// left, the rows above and their neighbours) and then one hashed earlier place, greedily.
// The tokens are written with Huffman codes made for each block of them.
class RowDeflater
{
public:
    // Appends the deflate blocks of data to out. A last one ends the stream; any other
    // ends as a full flush leaves it (an empty stored block, on a byte boundary, not
    // final), so the next piece's blocks go on the same stream. rowBytes is the length
    // of a row with its filter byte, bpp the bytes of a pixel. The history bytes just
    // before data are those the stream already holds (the rows of the strip before):
    // matches may reach back into them, so a strip's first rows still find the rows
    // above.
    static void append(const unsigned char *data, qsizetype size, qsizetype rowBytes, int bpp, bool last,
                       QByteArray &out, qsizetype history = 0);
};

} // namespace Glintpane
