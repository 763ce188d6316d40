#!/usr/bin/env python3
"""Writes the inputs of tools/compare-outputs that are not maps as they stand.

The maps of the fuzz corpus (fuzz/corpus/map: the map follows the one byte
that chooses the settings of the fuzz target), the whole runs of the fuzz
corpus (fuzz/corpus/run: a line of parameters, then a.map, a.wad and b.wad
separated by lines that read "=="), and maps made from the given maps by a
seeded sequence of mutations (half of them with CR LF line ends first; then
byte flips, deletions, repeated lines, inserted bytes that the lexer and the
grammar tell apart, cuts, and now and then a long line or token): the same
seed, count and sources always give the same bytes.

Prints one job a line for the script, three fields separated by tabs:
  map <folder to run in> <map as the programs are given it>
  run <folder to run in> <folder that holds a.map and the parameters>

Usage: make_compare_inputs.py --out DIR --root REPO --mutations N --seed S
                              [--fuzz-corpus DIR] SOURCE...
"""

import argparse
import pathlib
import random
import sys

# The bytes that the lexer and the grammar tell apart from the rest.
SPECIAL_BYTES = [
    b"\r", b"\n", b"\r\n", b"\0", b"\x1a", b'"', b"/", b"//", b"{", b"}",
    b"(", b")", b"[", b"]", b"0", b"1", b"7", b"9", b".", b"e", b"E", b"-",
    b"+", b"$", b"\t", b" ", b"\\", b";", b"\xff", b"\x80",
]

# A long line or token now and then: the reading keeps only part of a long
# line, and a token may run over many blocks.
LONG_EVERY = 20
LONG_SMALLEST = 100 * 1024
LONG_LARGEST = 400 * 1024
MOST_EDITS = 4
LONGEST_DELETION = 64
WHOLE_RUN_SEPARATOR = b"\n==\n"
WHOLE_RUN_FILES = ["a.map", "a.wad", "b.wad"]
MOST_PARAMETERS = 8
# A FIFO that nothing writes to would hang both programs alike.
WHOLE_RUN_SKIPPED = b"fifo"


def flip_byte(rng, data):
    if not data:
        return data
    place = rng.randrange(len(data))
    value = data[place] ^ (1 << rng.randrange(8)) if rng.random() < 0.5 else rng.randrange(256)
    return data[:place] + bytes([value]) + data[place + 1:]


def delete_bytes(rng, data):
    if not data:
        return data
    place = rng.randrange(len(data))
    return data[:place] + data[place + rng.randint(1, LONGEST_DELETION):]


def duplicate_line(rng, data):
    lines = data.splitlines(keepends=True)
    if not lines:
        return data
    which = rng.randrange(len(lines))
    lines.insert(which, lines[which])
    return b"".join(lines)


def insert_special(rng, data):
    place = rng.randint(0, len(data))
    inserted = b"".join(rng.choice(SPECIAL_BYTES) for _ in range(rng.randint(1, 4)))
    return data[:place] + inserted + data[place:]


def cut(rng, data):
    return data[:rng.randint(0, len(data))]


def long_text(rng):
    length = rng.randint(LONG_SMALLEST, LONG_LARGEST)
    kind = rng.randrange(6)
    if kind == 0:
        return b"x" * length
    if kind == 1:
        return b"".join(rng.choice([b"1", b"2", b"9"]) for _ in range(64)) * (length // 64)
    if kind == 2:
        return b'"' + b"k" * length + b'"'
    if kind == 3:
        return b"// " + b"c" * length
    if kind == 4:
        return b" " * length
    return b"( " + b"1 " * (length // 2) + b")"


def insert_long(rng, data):
    place = rng.randint(0, len(data))
    return data[:place] + long_text(rng) + data[place:]


# A cut leaves little to read after it: it comes more seldom than the rest.
EDITS = [flip_byte, flip_byte, delete_bytes, duplicate_line, duplicate_line, insert_special,
         insert_special, insert_special, cut]


def with_cr_lf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def mutate(rng, data):
    # Most maps of the corpus end their lines with LF alone: a classic run
    # reads such a map as one line, whose first comment hides all the rest.
    # With CR LF the classic grammar meets every entity of it.
    if rng.random() < 0.5:
        data = with_cr_lf(data)
    for _ in range(rng.randint(1, MOST_EDITS)):
        data = rng.choice(EDITS)(rng, data)
    return data


def write_mutations(out, sources, count, seed):
    folder = out / "mutated"
    folder.mkdir()
    for number in range(count):
        rng = random.Random(f"{seed}:{number}")
        source = rng.choice(sources)
        data = mutate(rng, source.read_bytes())
        if number % LONG_EVERY == LONG_EVERY - 1:
            data = insert_long(rng, data)
        target = folder / f"m{number:04d}-{source.stem}.map"
        target.write_bytes(data)
        # From the source's folder, so that its "wad" keys find the same files.
        print(f"map\t{source.parent}\t{target}")


def write_fuzz_maps(out, corpus, root):
    folder = out / "fuzz-map"
    folder.mkdir()
    for entry in sorted((corpus / "map").iterdir()):
        target = folder / f"{entry.name}.map"
        target.write_bytes(entry.read_bytes()[1:])
        # Their "wad" keys name files relative to the repository.
        print(f"map\t{root}\t{target}")


def write_whole_runs(out, corpus):
    folder = out / "fuzz-run"
    folder.mkdir()
    for entry in sorted((corpus / "run").iterdir()):
        data = entry.read_bytes()
        first_line, _, files = data.partition(b"\n")
        if WHOLE_RUN_SKIPPED in first_line:
            continue
        run = folder / entry.name
        run.mkdir()
        (run / "dir").mkdir()
        for name, content in zip(WHOLE_RUN_FILES, files.split(WHOLE_RUN_SEPARATOR)):
            (run / name).write_bytes(content)
        if not (run / "a.map").exists():
            (run / "a.map").write_bytes(b"")
        # One parameter a line, as the fuzz target takes them: two spaces in
        # a row make an empty one, an empty line none at all.
        parameters = first_line.split(b" ")[:MOST_PARAMETERS] if first_line else []
        (run / "parameters").write_bytes(b"".join(p + b"\n" for p in parameters))
        print(f"run\t{run}\t{run}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--root", required=True, type=pathlib.Path)
    parser.add_argument("--mutations", type=int, default=300)
    parser.add_argument("--seed", default="1")
    parser.add_argument("--fuzz-corpus", type=pathlib.Path)
    parser.add_argument("sources", nargs="*", type=pathlib.Path)
    arguments = parser.parse_args()
    if arguments.fuzz_corpus and arguments.fuzz_corpus.is_dir():
        write_fuzz_maps(arguments.out, arguments.fuzz_corpus, arguments.root)
        write_whole_runs(arguments.out, arguments.fuzz_corpus)
    if arguments.mutations > 0:
        if not arguments.sources:
            sys.exit("make_compare_inputs.py: no maps to mutate")
        write_mutations(arguments.out, sorted(arguments.sources), arguments.mutations,
                        arguments.seed)


if __name__ == "__main__":
    main()
