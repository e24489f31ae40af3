// SPDX-License-Identifier: GPL-3.0-or-later
#include "handovermessage.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Packs a hand-over message into one length-prefixed frame and reads such a frame back from bytes
// that may arrive in pieces. The encoder and the reader both go through isValidHandOverMessage,
// one before it writes and the other after it has decoded, so they accept the same messages. The
// reader keeps nothing between calls: while it answers Incomplete, the caller adds bytes to its
// buffer and calls again from the start. Counts and lengths are checked against the limits before
// memory is reserved for them.
void appendUint32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// The caller must have checked that four bytes exist from offset on; nothing is checked here.
std::uint32_t uint32At(const QByteArray& data, qsizetype offset)
{
    return qFromBigEndian<std::uint32_t>(data.constData() + offset);
}

// The body's size once framed, or -1 past the limit; counted before any
// byte is written so that a huge list costs no memory.
qsizetype bodyBytes(const HandOverMessage& message)
{
    // The 8 bytes are the code and the parameter count. Parameters of 2 and 0 bytes give 8 + 4 + 2
    // + 4 + 0 = 18.
    qsizetype total = 8;
    for (const QByteArray& param : message.params) {
        total += 4 + param.size();
        if (total > maxHandOverBodyBytes)
            return -1;
    }
    return total;
}

}  // namespace

QByteArray handOverMagic()
{
    return QByteArrayLiteral("ZHO1");
}

QByteArray handOverAcknowledgement()
{
    return QByteArrayLiteral("ZACK");
}

QByteArray handOverBusyAnswer()
{
    return QByteArrayLiteral("ZBSY");
}

bool isValidHandOverMessage(const HandOverMessage& message)
{
    if (message.code == WM_REMOTECOMMANDLINE) {
        if (message.params.isEmpty())
            return false;
    } else if (message.code == WM_RESTOREINSTANCE) {
        if (!message.params.isEmpty())
            return false;
    } else {
        return false;
    }
    if (message.params.size() > maxHandOverParams)
        return false;
    for (const QByteArray& param : message.params) {
        if (param.contains('\0'))
            return false;
    }
    return bodyBytes(message) >= 0;
}

QByteArray encodeHandOverFrame(const HandOverMessage& message)
{
    if (!isValidHandOverMessage(message))
        return {};
    // Cannot be -1 here, because the validity check has already counted the same message.
    const qsizetype body = bodyBytes(message);
    QByteArray frame;
    frame.reserve(handOverHeaderBytes + body);
    frame.append(handOverMagic());
    appendUint32(frame, static_cast<std::uint32_t>(body));
    appendUint32(frame, static_cast<std::uint32_t>(message.code));
    appendUint32(frame, static_cast<std::uint32_t>(message.params.size()));
    for (const QByteArray& param : message.params) {
        appendUint32(frame, static_cast<std::uint32_t>(param.size()));
        frame.append(param);
    }
    return frame;
}

HandOverFrameStatus readHandOverFrame(const QByteArray& received, HandOverMessage& message, qsizetype* frameBytes)
{
    const QByteArray magic = handOverMagic();
    // Compares just as many marker bytes as have come: "ZH" is still Incomplete, while "ZX" is
    // Invalid at once.
    const qsizetype magicSeen = std::min(received.size(), magic.size());
    if (received.left(magicSeen) != magic.left(magicSeen))
        return HandOverFrameStatus::Invalid;
    if (received.size() < handOverHeaderBytes)
        return HandOverFrameStatus::Incomplete;

    const std::uint32_t declared = uint32At(received, 4);
    // A body holds at least its code and count, so less than 8 cannot be right.
    if (declared < 8 || declared > static_cast<std::uint32_t>(maxHandOverBodyBytes))
        return HandOverFrameStatus::Invalid;
    const qsizetype body = static_cast<qsizetype>(declared);
    if (received.size() < handOverHeaderBytes + body)
        return HandOverFrameStatus::Incomplete;

    const qsizetype end = handOverHeaderBytes + body;
    qsizetype pos = handOverHeaderBytes;
    const std::uint32_t code = uint32At(received, pos);
    const std::uint32_t count = uint32At(received, pos + 4);
    pos += 8;
    if (count > static_cast<std::uint32_t>(maxHandOverParams))
        return HandOverFrameStatus::Invalid;

    HandOverMessage decoded;
    // A code above 16 bits becomes -1, which matches no known code, so the validity check below
    // refuses it.
    decoded.code = code > 0xFFFF ? -1 : static_cast<int>(code);
    decoded.params.reserve(static_cast<qsizetype>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (end - pos < 4)
            return HandOverFrameStatus::Invalid;
        const std::uint32_t length = uint32At(received, pos);
        pos += 4;
        // Compared with what is left of the body, not of the buffer, so a parameter cannot reach
        // into bytes after the frame.
        if (length > static_cast<std::uint32_t>(end - pos))
            return HandOverFrameStatus::Invalid;
        decoded.params.append(received.mid(pos, static_cast<qsizetype>(length)));
        pos += static_cast<qsizetype>(length);
    }
    // The declared length must be exactly what the parameters fill, so a
    // frame cannot smuggle bytes that nobody reads.
    if (pos != end || !isValidHandOverMessage(decoded))
        return HandOverFrameStatus::Invalid;

    // The caller's message and frameBytes are touched on this path alone; any other answer leaves
    // them as they were.
    message = std::move(decoded);
    if (frameBytes)
        *frameBytes = end;
    return HandOverFrameStatus::Complete;
}
