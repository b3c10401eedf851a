#!/usr/bin/env python3
"""The Debian package: cpack makes it from the build folder, its control
fields name the shared libraries it needs, it holds the files an install
does under /usr and nothing else, its changelog is of its version, lintian
finds no error in it, and the program unpacked from it runs, --print from
another folder included.

Usage: debian_package_test.py BUILD_FOLDER SOURCE_FOLDER"""
import glob
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

from install_support import KeptManifests, check, check_files

FORMAT = '"Weekly sums","Addition",5,4,2,0,3,2,0,"10","99","100","999","",""\r\n'


def output(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, check=True, timeout=120,
                          **options).stdout


def check_lintian(deb):
    """lintian finds no error in the package; what else it says is shown."""
    if shutil.which("lintian") is None:
        print("skipped: lintian is not installed (scripts/deps test installs it)")
        return
    run = subprocess.run(["lintian", "--tag-display-limit", "0", deb], capture_output=True,
                         text=True, timeout=300)
    tags = run.stdout.splitlines()
    for line in tags:
        print(f"  lintian: {line}")
    errors = [line for line in tags if line.startswith("E: ")]
    check(run.returncode == 0 and not errors,
          f"lintian reports no error (status {run.returncode}): {errors} {run.stderr.strip()}")


def main():
    build, source = map(os.path.abspath, sys.argv[1:3])
    if shutil.which("dpkg-deb") is None:
        print("dpkg-deb is not installed: the Debian package is not built")
        raise SystemExit(77)
    top = tempfile.mkdtemp(prefix="tally-deb-")
    manifests = KeptManifests(build)
    try:
        made = subprocess.run(["cpack", "-G", "DEB", "--config",
                               os.path.join(build, "CPackConfig.cmake"), "-B", f"{top}/out"],
                              cwd=top, capture_output=True, text=True, timeout=120)
        manifests.restore()
        check(made.returncode == 0, "cpack -G DEB makes a package" +
              ("" if made.returncode == 0 else f": {made.stdout}{made.stderr}"))
        packages = glob.glob(f"{top}/out/*.deb")
        check(len(packages) == 1, f"one package: {packages}")
        deb = packages[0]

        fields = {name: output("dpkg-deb", "-f", deb, name).strip()
                  for name in ("Package", "Version", "Depends", "Description")}
        check(fields["Package"] == "tallypad", f"named tallypad: {fields['Package']}")
        depends = [d.split()[0] for d in fields["Depends"].split(", ")]
        # The packaged program takes curses and the C++ runtime from the system.
        check(all(any(d.startswith(name) for d in depends)
                  for name in ("libc6", "libhpdf", "libncursesw", "libtinfo", "libstdc++")),
              f"depends on the shared libraries it links: {fields['Depends']}")
        summary, _, long_text = fields["Description"].partition("\n")
        check(summary.strip() != "" and long_text.strip() != "",
              f"a summary and a description: {summary!r}")

        root = os.path.join(top, "root")
        output("dpkg", "-x", deb, root)
        check_files(os.path.join(root, "usr"), source)
        check(os.listdir(root) == ["usr"], f"everything under /usr: {os.listdir(root)}")
        with gzip.open(os.path.join(root, "usr/share/doc/tallypad/changelog.gz"), "rt") as f:
            newest = f.readline()
        check(newest.startswith(f"tallypad ({fields['Version']}) "),
              f"the changelog's newest entry is of the package's version: {newest!r}")
        check_lintian(deb)

        program = os.path.join(root, "usr/bin/tallypad")
        env = {k: v for k, v in os.environ.items() if not k.startswith("TALLYPAD_")}
        version = output(program, "--version", env=env)
        check(version == f"tallypad {fields['Version']}\n",
              f"--version gives the package's version: {version!r}")
        check(output(program, "--help", env=env).startswith("Usage: tallypad"), "--help runs")

        home, elsewhere = os.path.join(top, "home"), os.path.join(top, "elsewhere")
        os.mkdir(home)
        os.mkdir(elsewhere)
        with open(os.path.join(home, "TLYPAD3.DAT"), "w", newline="") as f:
            f.write(FORMAT)
        output(program, "--print", "Weekly sums", "--answers", "2", cwd=elsewhere,
               env={**env, "TALLYPAD_HOME": home, "TALLYPAD_PRINTER": "job.prn"})
        check(os.path.getsize(os.path.join(elsewhere, "job.prn")) > 0,
              "--print of a format in TALLYPAD_HOME from another folder")
    finally:
        manifests.restore()
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()
