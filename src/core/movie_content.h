#pragma once
// Whether a file may be a movie, told by its first bytes, so that a file
// that plainly is not one (an empty marker file, a note, a list of words)
// is never handed to the movie routes: opening it there would load the
// movie module and libmpv for nothing.
#include <QByteArrayView>
#include <QString>

namespace soramine::core {

// How many of a file's first bytes the test reads.
inline constexpr qsizetype kMovieHeadBytes = 512;

// A file is plainly not a movie when it holds no bytes, or when its first
// bytes are all text (no NUL or other control byte but tab, line feed, form
// feed, carriage return and escape: every movie container has binary bytes
// at its start) and they do not look like a play list or a metafile that
// names movies: such text begins with "#", "[" or "<" (M3U, PLS and INI
// references, ASX and SMIL) or holds an address ("://"), or the file is
// named as a play list (`extension`: m3u, m3u8, pls, ram, rmm). Movies
// with a text header (YUV4MPEG2 frames, FFmpeg's "ffconcat" lists) may be
// movies whatever follows.
// `head` is the file's first bytes (up to kMovieHeadBytes), `size` its size.
bool isPlainlyNotMovie(QByteArrayView head, qint64 size, const QString &extension);

// The same for a file on disk; a file that cannot be read is left to the
// routes (they report it as before).
bool isPlainlyNotMovieFile(const QString &path, const QString &extension);

} // namespace soramine::core
