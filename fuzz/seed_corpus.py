#!/usr/bin/env python3
"""Builds the seed corpus of every fuzz target from the encoder fixtures and the
repository's own data files. Usage: seed_corpus.py FIXTURES_DIR SOURCE_DIR OUT_DIR

Each target's seeds go to OUT_DIR/<target>/, one file per seed, in the input
layout that the target's source file describes."""

import pathlib
import sys

# Marker pairs the program passes to RegexCapture.
MARKERS = [
    (b"Duration: ", b".., start:"),
    (b"Video: ", b" .PAR"),
    (b", ", b" tb"),
    (b"B time=", b" bitrate="),
    (b"CURRENT_VERSION=>", b"<=CURRENT_VERSION"),
]

TIME_TEXTS = [b"00:01:23.45", b"00:01:23.", b"10.00", b"1:2:3:4", b"12:34", b"N/A", b"-00:00:00.04",
              b"25.00 tb(r)", b"1e3", b" 1 2", b"-3", b"29.97", b"01:02:05.00"]


def write(folder, name, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def reports(fixtures, kind):
    for path in sorted((fixtures / kind).glob("*/*.txt")):
        yield f"{path.parent.name}_{path.stem}", path.read_bytes()


def durations(fixtures):
    table = {}
    rows = (fixtures / "ground_truth.tsv").read_text(encoding="utf-8").splitlines()[1:]
    for row in rows:
        fields = row.split("\t")
        try:
            table[fields[0]] = str(int(float(fields[2]))).encode()
        except (IndexError, ValueError):
            pass
    return table


def pieces(report, size=200):
    """The report cut the way a runner may hand it over: after each carriage
    return, and within longer stretches every `size` bytes."""
    out = []
    for line in report.split(b"\r"):
        line += b"\r"
        out.extend(line[i:i + size] for i in range(0, len(line), size))
    return out


def main():
    fixtures, source, out = (pathlib.Path(arg) for arg in sys.argv[1:4])
    info = list(reports(fixtures, "info"))
    encode = list(reports(fixtures, "encode"))
    seconds = durations(fixtures)

    for name, data in info + encode:
        write(out / "media_info", name, data)
        write(out / "encoder_report", name, b"/home/user/Videos/" + name.split("_", 1)[1].encode() + b"\0" + data)
    for name, data in encode:
        case = name.split("_", 1)[1]
        duration = seconds.get(case, b"60")
        write(out / "progress", name, duration + b"\0" + b"\0".join(pieces(data)))
    for index, (start, end) in enumerate(MARKERS):
        for name, data in (info + encode)[index::len(MARKERS)]:
            write(out / "regex_capture", f"{index}_{name}", start + b"\0" + end + b"\0" + data)
    for index, text in enumerate(TIME_TEXTS):
        write(out / "time_text", f"time_{index}", text)

    languages = (source / "core" / "i18n" / "Languages").read_bytes()
    write(out / "language_file", "Languages", languages)
    write(out / "language_file", "Languages_cut", languages[: len(languages) // 2])
    write(out / "language_file", "one_record", languages[: languages.find(b"\xc2\xa7\r\n\r\n\xc2\xa7")])

    site_reply = (source / "site" / "current_version.php").read_bytes()
    replies = [b"0.74\0" + site_reply,
               b"0.74\0HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nCURRENT_VERSION=>0.80<=CURRENT_VERSION\r\n",
               b"0,74\0-1",
               b"0.74\0http://127.0.0.1:8080/current_version.php?version=0.74b"]
    for index, reply in enumerate(replies):
        write(out / "version_reply", f"reply_{index}", reply)


if __name__ == "__main__":
    main()
