#!/usr/bin/env python3
"""Renders the benchmark suite with the synthesizer (tonwerk -m -w -t 65535)
and with timidity (-OwMA -s 8000, the same rate and A-law output), side by
side, and prints per tune and as geometric means the CPU-time ratio (the
least user plus system time of ROUNDS runs of each, run in turn), the peak
resident memory of both, and tonwerk's real-time factor. With --before, an
earlier build is measured in the same loop, its CPU time and ratio printed
beside, and its output compared with the program's byte for byte.

The suite is the project's own generated tune (make_suite.py) and the real
tunes that realtunes.sh installs and lists, each as it is (sequenced) and as
make_played.py moves its notes (played). The tunes are copied into the
suite folder, beside the renderer's output; nothing of it is kept elsewhere.

Usage: compare_peer.py [--rounds N] [--only TEXT] [--hashes FILE] [--before EARLIER] [TONWERK]
  TONWERK    the program to measure (default build-bench/tonwerk)
  --only     measures only the tunes whose names contain TEXT
  --hashes   writes the SHA-256 of every tonwerk output to FILE
  --before   an earlier tonwerk to measure beside it"""

import argparse
import hashlib
import math
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLERATE = 8000
WAVHEADER = 44


def ensurepeer():
    """Installs timidity, and GNU time for the memory, when missing."""
    missing = [package for package, path in (("timidity", "timidity"), ("time", "/usr/bin/time"))
               if shutil.which(path) is None]
    if missing:
        subprocess.run(["apt-get", "update", "-qq"], check=True)
        subprocess.run(["apt-get", "install", "-y", "-qq"] + missing, check=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), stdout=subprocess.DEVNULL)


def makesuite(folder):
    """Writes the suite's tunes into folder; returns (name, path) pairs, each
    sequenced tune followed by its played variant."""
    os.makedirs(folder, exist_ok=True)
    generated = os.path.join(folder, "suite.mid")
    subprocess.run([sys.executable, os.path.join(HERE, "make_suite.py"), generated], check=True)
    listed = subprocess.run([os.path.join(HERE, "realtunes.sh")], check=True, capture_output=True, text=True)
    sys.stderr.write(listed.stderr)
    sources = [generated] + listed.stdout.split()
    tunes = []
    for source in sources:
        name = os.path.splitext(os.path.basename(source))[0]
        sequenced = os.path.join(folder, name + ".mid")
        if source != sequenced:
            shutil.copyfile(source, sequenced)
        played = os.path.join(folder, name + ".played.mid")
        subprocess.run([sys.executable, os.path.join(HERE, "make_played.py"), sequenced, played], check=True)
        tunes += [(name, sequenced), (name + ".played", played)]
    return tunes


def cputime(command, folder):
    """Runs command; returns its exit status and CPU seconds."""
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(command, cwd=folder, stdout=null, stderr=null)
        _, status, usage = os.wait4(child.pid, 0)
    return status, usage.ru_utime + usage.ru_stime


def peakmemory(command, folder):
    """Runs command under GNU time; returns its peak resident set in KiB. A
    process started by this script would count the script's own resident
    set, which a child keeps as its peak across the exec."""
    report = os.path.join(folder, "peak.txt")
    with open(os.devnull, "wb") as null:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + command, cwd=folder, stdout=null, stderr=null)
    with open(report) as file:
        return int(file.read().split()[-1])


def filehash(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def geomean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=int(os.environ.get("ROUNDS", "3")))
    parser.add_argument("--only", default="")
    parser.add_argument("--hashes")
    parser.add_argument("--before")
    parser.add_argument("program", nargs="?", default="build-bench/tonwerk")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    earlier = os.path.abspath(args.before) if args.before else None
    folder = os.path.join(os.path.dirname(program), "suite")
    ensurepeer()
    tunes = [tune for tune in makesuite(folder) if args.only in tune[0]]

    print(f"least CPU time of {args.rounds} runs each; memory is the peak resident set")
    print(f"{'tune':34} {'audio s':>8} {'timidity s':>10} {'tonwerk s':>10} {'ratio':>6}"
          f" {'timidity MB':>11} {'tonwerk MB':>10} {'real time':>9}"
          + (f" {'before s':>9} {'before':>6} {'output':>7}" if earlier else ""))
    ratios = {False: [], True: []}
    beforeratios = {False: [], True: []}
    factors = {False: [], True: []}
    hashes = []
    for name, path in tunes:
        base = os.path.splitext(os.path.basename(path))[0]
        peercommand = ["timidity", "-OwMA", "-s", str(SAMPLERATE), "-o", base + ".peer.wav", os.path.basename(path)]
        ourcommand = [program, "-m", "-w", "-t", "65535", os.path.basename(path)]
        wave = os.path.join(folder, base + ".wav")
        peer = ours = before = float("inf")
        beforehash = None
        refused = False
        for _ in range(args.rounds):
            peer = min(peer, cputime(peercommand, folder)[1])
            if earlier:
                before = min(before, cputime([earlier] + ourcommand[1:], folder)[1])
                if beforehash is None and os.path.exists(wave):
                    beforehash = filehash(wave)
            status, seconds = cputime(ourcommand, folder)
            refused = refused or status != 0
            ours = min(ours, seconds)
        if refused:
            print(f"{name:34} refused by tonwerk")
            continue
        ourhash = filehash(wave)
        hashes.append(f"{ourhash}  {name}")
        audio = (os.path.getsize(wave) - WAVHEADER) / SAMPLERATE
        peermemory, ourmemory = peakmemory(peercommand, folder), peakmemory(ourcommand, folder)
        ours = max(ours, 1e-6)
        ratio = peer / ours
        played = name.endswith(".played")
        ratios[played].append(ratio)
        factors[played].append(audio / ours)
        print(f"{name:34} {audio:8.1f} {peer:10.3f} {ours:10.3f} {ratio:6.1f}"
              f" {peermemory / 1024:11.1f} {ourmemory / 1024:10.1f} {audio / ours:9.0f}"
              + (f" {before:9.3f} {peer / max(before, 1e-6):6.1f} {'same' if beforehash == ourhash else 'differs':>7}"
                 if earlier else ""), flush=True)
        if earlier:
            beforeratios[played].append(peer / max(before, 1e-6))
    for played, label in ((False, "sequenced"), (True, "played")):
        if ratios[played]:
            print(f"geometric mean, {label}: {geomean(ratios[played]):.1f} times timidity"
                  f" (least {min(ratios[played]):.1f}), {geomean(factors[played]):.0f} times real time"
                  + (f"; before: {geomean(beforeratios[played]):.1f} (least {min(beforeratios[played]):.1f})"
                     if earlier else ""))
    if args.hashes:
        with open(args.hashes, "w") as file:
            file.write("\n".join(hashes) + "\n")


if __name__ == "__main__":
    main()
