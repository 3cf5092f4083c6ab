#!/usr/bin/env python3
"""Writes the fuzz seeds made from the simulated core's traffic and those near each parser's
real maximum into fuzz/corpus/<target>/ (the latter named big-*).

Server traffic is read from the simulated core over 127.0.0.1; the largest messages are real
ones grown to 24,999 words. Usage: fuzz/makeseeds.py BUILD/tools/fakecore/fakecore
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


def read_traffic(fakecore, *options):
    """What the core sends after the hello and a log request, until it falls silent."""
    core = subprocess.Popen([fakecore, "--port", "0", "--tick", "0", *options],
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


def link_commands(traffic):
    """Link-thread target commands: the traffic in pieces of growing size, with pulses due and
    answered, queued messages, waits, and the server ending the connection each way."""
    raw, pulse_due, answer, queue, settle = 0x42, 0x02, 0x01, 0x03, 0x05
    reset, half_close, close = 0x16, 0x22, 0x04
    out = bytearray([pulse_due, answer, settle])
    at, size = 0, 7
    while at < len(traffic):
        piece = traffic[at:at + size]
        out += bytes([raw]) + struct.pack(">H", len(piece)) + piece
        at += len(piece)
        size = min(2 * size + 1, CHUNK_BYTES)
        out += bytes([queue, 2, 0, 1, 0, 2, settle] if size % 2 else [pulse_due, answer])
    return [bytes(out) + bytes([settle, ending]) for ending in (reset, half_close, close)]


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def write_link_seeds(fakecore):
    small = read_traffic(fakecore)
    for name, seed in zip(("reset", "half-close", "close"), link_commands(small[:8000])):
        write("linkthread", "traffic-" + name, seed)
    # The network and its log as the records target takes them, under three filters: every
    # criterion with every type, slot and address; none; the date range alone (from the
    # start of November 2026 on).
    chunks = b"".join(long_chunk(small[at:at + CHUNK_BYTES])
                      for at in range(0, len(small), CHUNK_BYTES))
    for name, log_filter in (("all", b"\xff\xff\xff\xff\x00\x1c\x80\xff"),
                             ("none", bytes(8)), ("dates", b"\x08\x00\x00\x00\x80\x1c\x80\xff")):
        write("serverrecords", "network-filter-" + name, log_filter + chunks)
    # The module names of the network's block descriptions, as the name look-ups take them.
    names = []
    for message in messages(small):
        if code(message) == 40:
            text = bytes(message[17::2])
            name = text.split(b"NAME=", 1)[1].split(b";", 1)[0]
            if name not in names:
                names.append(name)
    write("modulenames", "network-names", b"\x01".join(names))
    # Three pulses no answer follows lose the link; its answer comes on the next connection.
    write("linkthread", "unanswered-pulses", bytes([0x02, 0x05] * 4 + [0x01, 0x05]))


def write_window_seeds(fakecore):
    """The window target: the network, the pane of rack 0's slot 0 opened on it, the link lost
    and made again with the network sent anew (its alarm reset first), then a pulse answered:
    the open pane's alarm page and its liveness across a reconnect."""
    small = read_traffic(fakecore)
    network = b"".join(long_chunk(small[at:at + CHUNK_BYTES])
                       for at in range(0, len(small), CHUNK_BYTES))
    press_slot_0_0 = bytes([0x61, 0, 0, 1])
    reconnect = bytes([0x80 | network[0]]) + network[1:]
    # The new connection's settings then change the first alarm (its lower limit and choice).
    settings = bytearray(next(m for m in messages(small) if code(m) == 80))
    lower, alarm_set = 2 * 10, 2 * 13
    settings[lower:lower + 2] = struct.pack(">h", struct.unpack(">h", settings[lower:lower + 2])[0] + 6)
    settings[alarm_set:alarm_set + 2] = words(1 - struct.unpack(">h", settings[alarm_set:alarm_set + 2])[0])
    pulse_answer = bytes([0x00, 4]) + words(1, 130)
    write("consolewindow", "reconnect-open-pane",
          network + press_slot_0_0 + reconnect + long_chunk(bytes(settings)) + pulse_answer)


def write_udp_seeds():
    """Datagrams for the listener target: the frame decoder's seeds as announcements arrive,
    a flood, a restart of the listener, one too large and one as large as it takes."""
    def datagram_command(control, data):
        return bytes([control]) + struct.pack(">H", len(data)) + data

    folder = os.path.join(CORPUS, "textrules")
    announcements = [open(os.path.join(folder, name), "rb").read()
                     for name in sorted(os.listdir(folder)) if not name.startswith("big-")]
    write("udplistener", "announcements",
          b"".join(datagram_command(0, a) for a in announcements))
    write("udplistener", "flood-and-restart",
          datagram_command(0x02, announcements[0]) + datagram_command(0x01, announcements[-1]) +
          datagram_command(0, announcements[0]))
    write("udplistener", "big-datagrams",
          datagram_command(0, datagram(8192)) + datagram_command(0, datagram(9000)) +
          datagram_command(0, announcements[0]))


def write_big_seeds(fakecore):
    traffic = read_traffic(fakecore, "--full-network")
    chunk, after = traffic[:CHUNK_BYTES], traffic[CHUNK_BYTES:2 * CHUNK_BYTES]
    description, table_text = longest_block_description(traffic)
    log = longest_log_record(traffic)

    write("linkthread", "big-chunk", bytes([0x42]) + struct.pack(">H", CHUNK_BYTES) + chunk +
          bytes([0x05]))
    write("messageformat", "big-chunk", chunk)
    write("messageformat", "big-block-description", description)
    write("messageformat", "big-log-record", log)
    for target in ("consolehandlers", "consolewindow"):
        write(target, "big-chunks", long_chunk(chunk) + long_chunk(after))
        write(target, "big-messages", long_chunk(description[:30000]) +
              long_chunk(description[30000:]) + long_chunk(log))
    write("controltableline", "big-table", table_text)
    write("profile", "big-core-config", config_file(5 * 1024 * 1024))
    write("addresslist", "big-rack-list", (" " + rack_list(1000)).encode())
    write("textrules", "big-datagram", datagram(8192))


def main():
    write_link_seeds(sys.argv[1])
    write_window_seeds(sys.argv[1])
    write_udp_seeds()
    write_big_seeds(sys.argv[1])


if __name__ == "__main__":
    main()
