#!/usr/bin/env python3
"""Prints tests/data/saved_games.txt lines for saved games (game.sav files) a build wrote.

usage: tools/saved_game_vectors.py NAME=PATH...

Each line: what, the layout version, the counters (mode, lives, gold, score) read from the
record, the next three 24-bit draws of the random generator once the record is taken back
(worked out here from the stored state with an independent 64-bit Mersenne Twister), and the
file's bytes in hex. The format is described in docs/architecture.md.
"""
import struct
import sys
import zlib

N, M = 312, 156


def twist(words):
    upper, lower = (~0 << 31) & (2**64 - 1), (1 << 31) - 1
    for i in range(N):
        y = (words[i] & upper) | (words[(i + 1) % N] & lower)
        words[i] = words[(i + M) % N] ^ (y >> 1) ^ (0xB5026F5AA96619E9 if y & 1 else 0)


def draws(words, position, count):
    words = list(words)
    out = []
    for _ in range(count):
        if position >= N:
            twist(words)
            position = 0
        z = words[position]
        position += 1
        z ^= (z >> 29) & 0x5555555555555555
        z ^= (z << 17) & 0x71D67FFFEDA60000
        z ^= (z << 37) & 0xFFF7EEE000000000
        z ^= z >> 43
        out.append((z & (2**64 - 1)) >> 40)
    return out


def state_of(version, text):
    if version >= 2:
        words = list(struct.unpack("<%dQ" % N, text[: N * 8]))
        return words, struct.unpack("<I", text[N * 8 :])[0]
    numbers = [int(n) for n in text.decode().split()]
    if len(numbers) == N + 1:  # GNU: the words, then the position
        return numbers[:N], numbers[N]
    return numbers, N  # LLVM: the words from the next one on


def line(name, data):
    assert data[:8] == b"VELTSAVE"
    version, length, crc = struct.unpack("<III", data[8:20])
    body = data[20:]
    assert zlib.crc32(body) == crc, "checksum"
    payload = body[8:] if version >= 2 else body
    mode, _, lives, gold, score = struct.unpack("<ifiii", payload[:20])
    # The random state is the record's last field: a u32 length, then its bytes.
    size = N * 8 + 4 if version >= 2 else None
    if size is None:
        end = len(payload)
        for start in range(end - 4, 0, -1):
            (n,) = struct.unpack("<I", payload[start : start + 4])
            if n == end - start - 4:
                size = n
                break
    text = payload[len(payload) - size :]
    words, position = state_of(version, text)
    counters = "mode=%d lives=%d gold=%d score=%d" % (mode, lives, gold, score)
    next3 = ",".join(str(d) for d in draws(words, position, 3))
    return "\t".join([name, str(version), counters, next3, data.hex()])


if __name__ == "__main__":
    for arg in sys.argv[1:]:
        name, path = arg.split("=", 1)
        with open(path, "rb") as f:
            print(line(name, f.read()))
