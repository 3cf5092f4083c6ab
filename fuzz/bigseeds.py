#!/usr/bin/env python3
"""Writes the fuzz seeds near each parser's real maximum into fuzz/corpus/<target>/big-*.

Server traffic is read from the simulated core (a full network) over 127.0.0.1; the largest
messages are real ones grown to 24,999 words. Usage: fuzz/bigseeds.py BUILD/tools/fakecore/fakecore
"""
import os
import socket
import struct
import subprocess
import sys

MAX_MSG_WORDS = 24999
CHUNK_BYTES = 50000
CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def words(*values):
    return b"".join(struct.pack(">h", v) for v in values)


def text_words(text):
    return b"".join(struct.pack(">h", b) for b in text)


def read_traffic(fakecore):
    """What the core sends after the hello and a log request, until it falls silent."""
    core = subprocess.Popen([fakecore, "--port", "0", "--tick", "0", "--full-network"],
                            stdout=subprocess.PIPE)
    try:
        port = int(core.stdout.readline().decode().rsplit(":", 1)[1])
        with socket.create_connection(("127.0.0.1", port)) as console:
            console.sendall(words(1, 10))
            console.sendall(words(13, 140, 2026, 1, 1, 0, 0, 0, 2026, 12, 31, 23, 59, 59))
            console.settimeout(1.0)
            data = b""
            try:
                while more := console.recv(65536):
                    data += more
            except socket.timeout:
                pass
        return data
    finally:
        core.kill()
        core.wait()


def messages(stream):
    at = 0
    while at + 2 <= len(stream):
        n = struct.unpack(">h", stream[at:at + 2])[0]
        if n < 1 or at + 2 * (n + 1) > len(stream):
            return
        yield stream[at:at + 2 * (n + 1)]
        at += 2 * (n + 1)


def code(message):
    return struct.unpack(">h", message[2:4])[0]


def longest_block_description(stream):
    """A real code 40 message, its control table repeated up to the largest message."""
    message = max((m for m in messages(stream) if code(m) == 40), key=len)
    text = bytes(message[16 + 1::2])
    table_at = text.index(b"CONTROL_TABLE=") + len(b"CONTROL_TABLE=")
    head, table = text[:table_at], text[table_at:]
    room = MAX_MSG_WORDS - 8
    grown = head + (table * (room // len(table) + 1))
    grown = grown[:room]
    return words(MAX_MSG_WORDS - 1) + message[2:14] + words(len(grown)) + text_words(grown), grown


def longest_log_record(stream):
    """A real code 140 record whose three texts fill the largest message."""
    record = next(m for m in messages(stream) if code(m) == 140)
    w = struct.unpack(">%dh" % (len(record) // 2), record)
    l1 = w[10]
    address = w[11 + l1:15 + l1]
    l2 = w[15 + l1]
    slot = w[16 + l1 + l2]
    unread = w[17 + l1 + l2:21 + l1 + l2]
    room = MAX_MSG_WORDS - 22  # the words besides the three texts
    texts = [b"Alarm text " * 800, b"Frame text " * 800]
    texts[0] = texts[0][:room // 3]
    texts[1] = texts[1][:room // 3]
    module = (b"MODULE_NAME_" * 2000)[:room - len(texts[0]) - len(texts[1])]
    body = (words(*w[2:10]) + words(len(texts[0])) + text_words(texts[0]) + words(*address) +
            words(len(texts[1])) + text_words(texts[1]) + words(slot, *unread) +
            words(len(module)) + text_words(module))
    message = words(MAX_MSG_WORDS - 1, 140) + body
    assert len(message) == 2 * MAX_MSG_WORDS
    return message


def long_chunk(data):
    """A chunk command of the console targets: control byte 0x40, a 16-bit length, the bytes."""
    assert len(data) <= CHUNK_BYTES
    return bytes([0x40]) + struct.pack(">H", len(data)) + data


def rack_list(count):
    return ", ".join("10.%d.%d.%d" % (i // 65536 % 256, i // 256 % 256, i % 256)
                     for i in range(1, count + 1))


def config_file(size):
    """A core configuration file of `size` bytes: long lists and many console sections."""
    racks = rack_list(4000)
    out = ["[NETWORK_SETTINGS]\r\n", "resolved_gui_list= 192.168.1.5, 192.168.1.7\r\n",
           "gui_port= 5005\r\n", "resolved_rack_list= %s\r\n" % racks, "rack_port= 5003\r\n",
           "\r\n"]
    length = sum(len(line) for line in out)
    i = 0
    while length < size:
        section = ("[192.168.%d.%d]\r\nresolved_rack_list= %s\r\ngui_port= %d\r\n\r\n" %
                   (i // 256 % 256, i % 256, racks[:200 + i % 300], 5005 + i % 7))
        out.append(section)
        length += len(section)
        i += 1
    return "".join(out).encode()[:size]


def datagram(size):
    """A framed announcement of `size` bytes, its payload with escapes."""
    payload = bytearray()
    i = 0
    while len(payload) < size - 9:
        payload += b"\x10\x04" if i % 97 == 0 else bytes([0x20 + i % 64])
        i += 1
    return b"\x05\x05\x00\x00" + bytes(payload[:size - 9]) + b"\x00\x00\x00\x06\x06"


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "big-" + name), "wb") as f:
        f.write(data)


def main():
    traffic = read_traffic(sys.argv[1])
    chunk, after = traffic[:CHUNK_BYTES], traffic[CHUNK_BYTES:2 * CHUNK_BYTES]
    description, table_text = longest_block_description(traffic)
    log = longest_log_record(traffic)

    write("messageformat", "chunk", chunk)
    write("messageformat", "block-description", description)
    write("messageformat", "log-record", log)
    for target in ("consolehandlers", "consolewindow"):
        write(target, "chunks", long_chunk(chunk) + long_chunk(after))
        write(target, "messages", long_chunk(description[:30000]) +
              long_chunk(description[30000:]) + long_chunk(log))
    write("controltableline", "table", table_text)
    write("profile", "core-config", config_file(5 * 1024 * 1024))
    write("addresslist", "rack-list", (" " + rack_list(1000)).encode())
    write("textrules", "datagram", datagram(8192))


if __name__ == "__main__":
    main()
