// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayList>

// The message a second start sends to the running instance over the local
// socket, and its frame on the wire:
//
//   "ZHO1"                      4 bytes, marks a hand-over frame
//   body length                 32-bit unsigned, big-endian, at most maxHandOverBodyBytes
//   body:
//     code                      32-bit unsigned, big-endian: 42 or 43
//     parameter count           32-bit unsigned, big-endian, at most maxHandOverParams
//     per parameter:
//       byte length             32-bit unsigned, big-endian
//       bytes                   the parameter as the system gave it
//
// A parameter travels as bytes because file names on this platform are
// bytes: UTF-8 for nearly every name, but a name that is not UTF-8 must
// still arrive unchanged. Nothing is split, quoted or cut: a parameter may
// hold blanks, quotes and TABs, and the whole list may be far longer than
// one short text. The receiver answers a frame it took with the four bytes
// of handOverAcknowledgement, or, when it is too busy to act on the request
// and drops it, with the four bytes of handOverBusyAnswer; it answers
// nothing else.

// Run the parameters of a second start (at least one parameter).
inline constexpr int WM_REMOTECOMMANDLINE = 42;
// Show the window (no parameters).
inline constexpr int WM_RESTOREINSTANCE = 43;

inline constexpr qsizetype handOverHeaderBytes = 8;
inline constexpr qsizetype maxHandOverBodyBytes = 1024 * 1024;
inline constexpr qsizetype maxHandOverParams = 4096;

QByteArray handOverMagic();
QByteArray handOverAcknowledgement();
QByteArray handOverBusyAnswer();

struct HandOverMessage {
    int code = 0;
    QByteArrayList params;

    friend bool operator==(const HandOverMessage&, const HandOverMessage&) = default;
};

// Whether a message may travel: a known code with the parameter count it
// needs, no NUL byte in a parameter (none can come from a command line),
// and within both limits once framed.
bool isValidHandOverMessage(const HandOverMessage& message);

// The frame of a message; empty when the message is not valid, so an
// oversized list is never sent in part.
QByteArray encodeHandOverFrame(const HandOverMessage& message);

enum class HandOverFrameStatus {
    Incomplete,  // a valid beginning; more bytes are needed
    Complete,    // one whole valid frame; the message is filled in
    Invalid,     // not a frame: the connection is dropped unanswered
};

// Looks at the bytes received so far. A wrong marker or an oversized length
// is refused as soon as the header shows it, so the receiver never reads a
// body it will not take. Bytes after a complete frame are not looked at;
// frameBytes, when given, receives the complete frame's length.
HandOverFrameStatus readHandOverFrame(const QByteArray& received, HandOverMessage& message,
                                      qsizetype* frameBytes = nullptr);
