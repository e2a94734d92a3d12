#!/usr/bin/env python3
"""How close a batch of the command line comes to the machine's limit.

Three batches of generated 1280x720 clips with sound: eight 20 s clips; seven
10 s clips and one 120 s clip given last; sixty 2 s clips. For each, taking
turns round by round so that a change in what else the machine does weighs on
all alike:

  program   vantreo --convert (its default number of encoders, or --jobs N)
  parallel  the same encoder commands (each file's information run, then its
            encoding run) under GNU parallel -j(cores)
  limit     the sum of each file's single-thread encoding CPU time divided by
            the cores: no schedule can end sooner
  floor     what every schedule of these commands needs besides: the limit
            plus the information runs' CPU time over the cores (they all end
            before the first encoder), or the costliest file's encoding alone
            with every core, whichever is longer

The commands are the program's own, recorded once through a stand-in encoder
on PATH that logs its arguments and runs the real one. Wall times are medians
of the rounds. Goal on each batch: the program no slower than parallel, and
within 1.15 x of the limit.

  bench/batch/limit_bench.py build [--scale 0.25] [--rounds 3] [--jobs 2,4]
  taskset -c 0,1 bench/batch/limit_bench.py build --scale 0.25   # two cores

--scale multiplies every clip's length (at least 0.5 s), for a run of a few
minutes; --jobs also times the program with those encoder counts.
"""

import argparse
import json
import os
import resource
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

GOAL_OVER_LIMIT = 1.15
SIZE = "1280x720"


def batches(scale):
    def length(seconds):
        return max(0.5, round(seconds * scale, 2))

    return [
        ("eight 20 s 720p clips", [length(20)] * 8),
        ("seven 10 s + one 120 s last", [length(10)] * 7 + [length(120)]),
        ("sixty 2 s clips", [length(2)] * 60),
    ]


def make_clip(path, seconds):
    subprocess.run(
        ["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", f"testsrc2=size={SIZE}:rate=25:duration={seconds}",
         "-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}", "-c:v", "libx264", "-preset", "ultrafast",
         "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path],
        check=True)


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(command, env=None):
    """Wall seconds and children's CPU seconds of a command run to its end."""
    cpu = children_cpu()
    start = time.monotonic()
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.monotonic() - start, children_cpu() - cpu


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder + "/"


def record_commands(program, clips, work):
    """The encoder commands the program runs for the clips, in the order it ran them."""
    real = shutil.which("ffmpeg")
    stand_in = os.path.join(work, "bin")
    os.makedirs(stand_in, exist_ok=True)
    log = os.path.join(work, "commands.log")
    with open(os.path.join(stand_in, "ffmpeg"), "w") as script:
        script.write(f"#!{sys.executable}\nimport json, os, sys\n"
                     f"with open({log!r}, 'a') as log:\n    log.write(json.dumps(sys.argv[1:]) + '\\n')\n"
                     f"os.execv({real!r}, [{real!r}] + sys.argv[1:])\n")
    os.chmod(os.path.join(stand_in, "ffmpeg"), 0o755)
    env = dict(os.environ, PATH=stand_in + os.pathsep + os.environ["PATH"])
    subprocess.run([program, "--convert", "--overwrite", "--to", fresh(os.path.join(work, "recorded")), *clips],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(log) as lines:
        commands = [json.loads(line) for line in lines]
    os.remove(log)
    info = {c[1]: c for c in commands if c[0] == "-i"}
    encode = {c[c.index("-i") + 1]: c for c in commands if c[0] == "-y"}
    return [(info[clip], encode[clip]) for clip in clips]


def parallel_lines(pairs, out):
    """One shell line per file for GNU parallel: its information run, then its encoding run into out."""
    lines = []
    for number, (info, encode) in enumerate(pairs):
        line = shlex.join(["ffmpeg", *info]) + " 2>/dev/null; " + shlex.join(["ffmpeg", *encode[:-1], f"{out}{number}.mp4"])
        lines.append(line + " 2>/dev/null")
    return "\n".join(lines) + "\n"


def single_thread_cpu(pairs, out, cores):
    """The sum of the CPU seconds of each encoding run with one thread, as many at once as there are cores."""
    return commands_cpu([["ffmpeg", *encode[:-1], "-threads", "1", f"{out}{n}.mp4"]
                         for n, (_, encode) in enumerate(pairs)], cores)


def without_threads(encode):
    """An encoding command without the threads the program chose: the encoder takes every core."""
    command = list(encode)
    while "-threads" in command:
        at = command.index("-threads")
        del command[at:at + 2]
    return command


def floor(pairs, lengths, out, cores, limit):
    """The limit plus the information runs' CPU over the cores, or the costliest file alone, the longer."""
    infos = commands_cpu([["ffmpeg", *info] for info, _ in pairs], cores) / cores
    longest = max(range(len(lengths)), key=lambda n: lengths[n])
    alone, _ = timed(["ffmpeg", *without_threads(pairs[longest][1])[:-1], f"{out}alone.mp4"])
    return max(limit + infos, alone)


def commands_cpu(commands, cores):
    """The sum of the CPU seconds of the commands, as many at once as there are cores."""
    waiting = list(commands)
    running, cpu = {}, 0.0
    while waiting or running:
        while waiting and len(running) < cores:
            process = subprocess.Popen(waiting.pop(0), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            running[process.pid] = process
        pid, status, usage = os.wait4(-1, 0)
        # Reaped here: the process object must not wait for it again.
        running.pop(pid).returncode = os.waitstatus_to_exitcode(status)
        cpu += usage.ru_utime + usage.ru_stime
    return cpu


def run_parallel(lines, jobs, work):
    path = os.path.join(work, "commands.txt")
    with open(path, "w") as commands:
        commands.write(lines)
    return timed(["parallel", "--will-cite", "-j", str(jobs), "-a", path])


def main():
    arguments = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    arguments.add_argument("build", help="the build folder")
    arguments.add_argument("--scale", type=float, default=1.0)
    arguments.add_argument("--rounds", type=int, default=3)
    arguments.add_argument("--jobs", default="", help="further encoder counts for the program, e.g. 2,4,8")
    options = arguments.parse_args()
    program = os.path.abspath(os.path.join(options.build, "bin", "vantreo"))
    cores = len(os.sched_getaffinity(0))
    extra_jobs = [int(j) for j in options.jobs.split(",") if j]
    load = os.getloadavg()
    print(f"limit bench: {cores} cores, scale {options.scale}, {options.rounds} rounds, "
          f"load average {load[0]:.1f} at the start")
    print("limit: the sum of the CPU seconds of each file's encoding, the program's own command run with one thread "
          f"(-threads 1), {cores} of them at once so that they share the machine as the batch's encoders do, "
          f"divided by the {cores} cores; measured in each round, in turn with the program and parallel, so that "
          "the same other work on the machine weighs on it")
    with tempfile.TemporaryDirectory() as work:
        os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
        for name, lengths in batches(options.scale):
            clips = []
            for number, seconds in enumerate(lengths):
                clips.append(os.path.join(work, f"{len(lengths)}_{number}.mkv"))
                make_clip(clips[-1], seconds)
            pairs = record_commands(program, clips, work)
            contenders = ["program"] + [f"program --jobs {j}" for j in extra_jobs] + [f"parallel -j{cores}", "limit"]
            walls = {c: [] for c in contenders}
            for round_number in range(options.rounds):
                # Each round starts with the next contender.
                order = contenders[round_number % len(contenders):] + contenders[:round_number % len(contenders)]
                for contender in order:
                    out = fresh(os.path.join(work, "out"))
                    if contender.startswith("program"):
                        jobs = contender.split()[2:] and ["--jobs", contender.split()[2]]
                        wall, _ = timed([program, "--convert", "--overwrite", *jobs, "--to", out, *clips])
                    elif contender == "limit":
                        wall = single_thread_cpu(pairs, out, cores) / cores
                    else:
                        wall, _ = run_parallel(parallel_lines(pairs, out), cores, work)
                    walls[contender].append(wall)
            limit = statistics.median(walls["limit"])
            least = floor(pairs, lengths, fresh(os.path.join(work, "out")), cores, limit)
            print(f"\n{name} ({sum(lengths):.1f} s of video in {len(lengths)} clips)")
            for contender in contenders:
                median = statistics.median(walls[contender])
                rounds = ", ".join(f"{w:.2f}" for w in walls[contender])
                print(f"  {contender:<20} {median:7.2f} s  {median / limit:5.2f} x limit  {median / least:5.2f} x floor"
                      f"   rounds: {rounds}")
            print(f"  {'floor':<20} {least:7.2f} s  {least / limit:5.2f} x limit")
            program_median = statistics.median(walls["program"])
            parallel_median = statistics.median(walls[f"parallel -j{cores}"])
            print(f"  goals: program <= parallel: {'met' if program_median <= parallel_median else 'MISSED'} "
                  f"({program_median / parallel_median:.2f}); program <= {GOAL_OVER_LIMIT} x limit: "
                  f"{'met' if program_median <= GOAL_OVER_LIMIT * limit else 'MISSED'}")
            for clip in clips:
                os.remove(clip)
    load = os.getloadavg()
    print(f"\nload average {load[0]:.1f} at the end (other work on the machine weighs on every figure)")


if __name__ == "__main__":
    main()
