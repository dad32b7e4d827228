#!/usr/bin/env python3
"""Whole-process throughput and peak memory of jconvert against the tools
users would otherwise pick: glibc iconv and nkf for the character codes,
coreutils base64, sharutils uuencode/uudecode and macutils binhex/hexbin for
the transfer encodings, with `cat` of the same input as the floor.

usage: codec_tools.py [-n RUNS] [-j JCONVERT] [--only REGEX] [DATA_DIR]

DATA_DIR (default /tmp/tolvane-bench) holds text.sjis, text.euc and text.jis
from gen_japanese_text.py, of any size; random bytes of the same size as
text.sjis are added there on the first run (random.bin), with the encoded
forms each decoder reads. Every command reads a file and writes a file in
DATA_DIR. The tools of one row run in turn, RUNS times (default 5); each
figure is the median, in MiB of input per second of wall-clock time, and
the peak resident set size is the largest of the runs (GNU time, package
`time`).
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

MIB = 1 << 20


def run_once(cmd, out_path):
    """Wall-clock seconds and peak RSS (KiB) of cmd writing to out_path, or None.

    GNU time reports the peak: the rusage of a child forked from this
    interpreter would count the interpreter's pages from before the exec.
    """
    rss_path = out_path + ".rss"
    with open(out_path, "wb") as out:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss_path] + cmd, stdin=subprocess.DEVNULL,
                              stdout=out, stderr=subprocess.DEVNULL)
        seconds = time.perf_counter() - start
    if done.returncode != 0:
        return None
    with open(rss_path) as f:
        rss = int(f.read().split()[-1])
    os.remove(rss_path)
    return seconds, rss


class Row:
    def __init__(self, name, size, tools):
        self.name = name
        self.size = size  # input bytes, for MiB/s
        self.tools = [(label, cmd) for label, cmd in tools if cmd]  # jconvert first, cat last
        self.times = {label: [] for label, _ in self.tools}
        self.rss = {label: 0 for label, _ in self.tools}
        self.failed = set()

    def measure(self, runs, out_path):
        for _ in range(runs):
            for label, cmd in self.tools:
                if label in self.failed:
                    continue
                got = run_once(cmd, out_path)
                if got is None:
                    self.failed.add(label)
                    continue
                self.times[label].append(got[0])
                self.rss[label] = max(self.rss[label], got[1])

    def mibs(self, label):
        if label in self.failed or not self.times[label]:
            return None
        return self.size / MIB / statistics.median(self.times[label])


def fmt(v, width=9):
    return f"{'-' if v is None else f'{v:.0f}':>{width}}"


def ratio(a, b):
    return "-" if a is None or not b else f"{a / b:.1f}x"


def print_rows(title, rows, peers):
    head = f"{title:<24}{'jconvert':>9}{'RSS MiB':>9}"
    for p in peers:
        head += f"{p:>9}{'RSS':>6}"
    head += f"{'cat':>9}{'vs peer':>9}{'vs cat':>8}"
    print(head)
    for row in rows:
        j = row.mibs("jconvert")
        line = f"{row.name:<24}{fmt(j)}{row.rss['jconvert'] / 1024:>9.1f}"
        best = None
        for p in peers:
            v = row.mibs(p) if p in row.times else None
            line += fmt(v) + (f"{row.rss[p] / 1024:>6.0f}" if p in row.times and v is not None else f"{'-':>6}")
            if v is not None:
                best = v if best is None else max(best, v)
        line += f"{fmt(row.mibs('cat'))}{ratio(j, best):>9}{ratio(j, row.mibs('cat')):>8}"
        print(line, flush=True)
    print()


def find_jconvert(here):
    for preset in ("release", "bench"):
        path = os.path.join(here, "..", "build", preset, "tools", "jconvert", "jconvert")
        if os.access(path, os.X_OK):
            return os.path.normpath(path)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-n", "--runs", type=int, default=5)
    parser.add_argument("-j", "--jconvert")
    parser.add_argument("--only", help="run only rows whose name matches this regular expression")
    parser.add_argument("data", nargs="?", default="/tmp/tolvane-bench")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    jconvert = args.jconvert or find_jconvert(here)
    if not jconvert:
        sys.exit("codec_tools: no jconvert (build the release preset or pass -j)")
    data = args.data
    for name in ("text.sjis", "text.euc", "text.jis"):
        if not os.path.isfile(os.path.join(data, name)):
            sys.exit(f"codec_tools: {data}/{name} missing; run bench/gen_japanese_text.py {data}")
    have = {tool: shutil.which(tool) is not None for tool in ("iconv", "nkf", "uuencode", "uudecode", "binhex", "hexbin")}
    out_path = os.path.join(data, "out.tmp")

    def path(name):
        return os.path.join(data, name)

    def size(name):
        return os.path.getsize(path(name))

    wanted = re.compile(args.only) if args.only else None

    def row(name, input_name, jargs, peers, cat_input=None):
        tools = [("jconvert", [jconvert] + jargs + [path(input_name)])]
        tools += peers
        tools.append(("cat", ["cat", path(cat_input or input_name)]))
        return Row(name, size(input_name), tools)

    def nkf(flags, name):
        return ["nkf"] + flags + [path(name)] if have["nkf"] else None

    def iconv(src, dst, name):
        return ["iconv", "-f", src, "-t", dst, path(name)] if have["iconv"] else None

    print(f"jconvert: {jconvert}")
    print(f"input: {data} ({size('text.sjis') / MIB:.0f} MiB of text; median of {args.runs} runs, "
          "MiB/s of input by wall-clock time; RSS = peak resident set; vs peer = jconvert / the faster peer)\n")

    # Plain ISO-2022-JP has no half-width katakana: iconv gets the -3 variant.
    codes = [
        ("SJIS->EUC", "text.sjis", "sjis", "euc", "SHIFT_JIS", "EUC-JP", ["-S", "-e"]),
        ("EUC->SJIS", "text.euc", "euc", "sjis", "EUC-JP", "SHIFT_JIS", ["-E", "-s"]),
        ("SJIS->JIS", "text.sjis", "sjis", "jis", "SHIFT_JIS", "ISO-2022-JP-3", ["-S", "-j"]),
        ("JIS->SJIS", "text.jis", "jis", "sjis", "ISO-2022-JP", "SHIFT_JIS", ["-J", "-s"]),
        ("EUC->JIS", "text.euc", "euc", "jis", "EUC-JP", "ISO-2022-JP-3", ["-E", "-j"]),
        ("JIS->EUC", "text.jis", "jis", "euc", "ISO-2022-JP", "EUC-JP", ["-J", "-e"]),
    ]
    rows = [
        row(name, f, ["convert", "--from", a, "--to", b], [("iconv", iconv(src, dst, f)), ("nkf", nkf(flags, f))])
        for name, f, a, b, src, dst, flags in codes
    ]
    rows.append(row("detect+SJIS->EUC", "text.sjis", ["convert", "--to", "euc"], [("nkf", nkf(["-e"], "text.sjis"))]))
    rows.append(row("guess (SJIS)", "text.sjis", ["guess"], [("nkf", nkf(["--guess"], "text.sjis"))]))
    rows = [r for r in rows if not wanted or wanted.search(r.name)]
    for r in rows:
        r.measure(args.runs, out_path)
    if rows:
        print_rows("character codes", rows, ["iconv", "nkf"])

    # Random bytes as large as the text, and what each decoder reads:
    # coreutils' 76-column lines decode with either tool, sharutils and
    # macutils need their framing, jconvert only the body.
    random = path("random.bin")
    if not os.path.isfile(random) or os.path.getsize(random) != size("text.sjis"):
        with open(random, "wb") as f:
            left = size("text.sjis")
            while left > 0:
                f.write(os.urandom(min(left, 1 << 24)))
                left -= min(left, 1 << 24)

    def make(name, cmd):
        if not os.path.isfile(path(name)) or os.path.getmtime(path(name)) < os.path.getmtime(random):
            with open(path(name), "wb") as out:
                subprocess.run(cmd, stdout=out, check=True)

    make("random.b64", ["base64", "-w", "76", random])
    make("random.uubody", [jconvert, "uu-encode", random])
    make("random.hqxbody", [jconvert, "binhex-encode", random])
    if have["uuencode"]:
        make("random.uu", ["uuencode", random, "random.bin"])
    if have["binhex"]:
        make("random.hqx", ["binhex", "-d", random])

    def peer(tool, cmd):
        return cmd if have[tool] else None

    transfer = [
        Row("base64 enc (coreutils)", size("random.bin"),
            [("jconvert", [jconvert, "base64-encode", "--line-break", "\\n", random]),
             ("peer", ["base64", "-w", "76", random]), ("cat", ["cat", random])]),
        Row("base64 dec (coreutils)", size("random.b64"),
            [("jconvert", [jconvert, "base64-decode", path("random.b64")]),
             ("peer", ["base64", "-d", path("random.b64")]), ("cat", ["cat", path("random.b64")])]),
        Row("uu enc (sharutils)", size("random.bin"),
            [("jconvert", [jconvert, "uu-encode", "--line-break", "\\n", random]),
             ("peer", peer("uuencode", ["uuencode", random, "random.bin"])), ("cat", ["cat", random])]),
        Row("uu dec (sharutils)", size("random.uubody"),
            [("jconvert", [jconvert, "uu-decode", path("random.uubody")]),
             ("peer", peer("uudecode", ["uudecode", "-o", "/dev/stdout", path("random.uu")])),
             ("cat", ["cat", path("random.uubody")])]),
        Row("binhex enc (macutils)", size("random.bin"),
            [("jconvert", [jconvert, "binhex-encode", "--line-break", "\\n", random]),
             ("peer", peer("binhex", ["binhex", "-d", random])), ("cat", ["cat", random])]),
        Row("binhex dec (macutils)", size("random.hqxbody"),
            [("jconvert", [jconvert, "binhex-decode", path("random.hqxbody")]),
             ("peer", peer("hexbin", ["hexbin", "-s", path("random.hqx")])),
             ("cat", ["cat", path("random.hqxbody")])]),
    ]
    transfer = [r for r in transfer if not wanted or wanted.search(r.name)]
    for r in transfer:
        r.measure(args.runs, out_path)
    if transfer:
        print_rows("transfer", transfer, ["peer"])
    os.remove(out_path)


if __name__ == "__main__":
    main()
