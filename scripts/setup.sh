#!/usr/bin/env bash
# Installs everything the build, the demo and the tests need on Debian 12.
# Idempotent: packages already present are skipped, the locale is generated once.
set -euo pipefail

need=(cmake ninja-build g++ binutils clang libclang-rt-14-dev llvm-14 googletest
      g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
      wine wine64 fonts-wine xvfb xauth x11-utils xdotool imagemagick libx11-dev
      fonts-ipafont-gothic fonts-ipafont-mincho locales zip unzip procps e2fsprogs faketime openbox)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Machines differ: some kernels run 32-bit x86 programs, some refuse them
# (ia32 emulation off). Where they run, Debian's wine32:i386 beside wine64
# runs the i686 release, and the tests run on it; elsewhere on the x86_64
# build. The probe needs binutils' i386 assembler and linker.
if ! command -v as >/dev/null 2>&1 || ! command -v ld >/dev/null 2>&1; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends binutils >/dev/null
fi
updated=""
if bash "$here/i386-check.sh"; then
  echo "setup: this machine runs 32-bit x86 programs: the i686 build runs under wine32"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    updated=no  # the new architecture's package lists are not there yet
  fi
  # gcc-multilib: the tests' clock for the i386 loader (tests/win32/clock_i386).
  need+=(wine32:i386 gcc-multilib)
else
  echo "setup: this machine does not run 32-bit x86 programs: the x86_64 build runs under wine64"
fi

missing=()
for p in "${need[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ] || [ "$updated" = no ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The posix thread model gives std::thread/std::mutex in mingw's libstdc++.
for t in i686-w64-mingw32 x86_64-w64-mingw32; do
  if [ "$(readlink -f "$(command -v $t-g++)")" != "$(readlink -f /usr/bin/$t-g++-posix)" ]; then
    $SUDO update-alternatives --set $t-g++ /usr/bin/$t-g++-posix >/dev/null
    $SUDO update-alternatives --set $t-gcc /usr/bin/$t-gcc-posix >/dev/null
  fi
done

# A Japanese locale makes Wine's ANSI code page 932, as on Japanese Windows.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf8$'; then
  $SUDO sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
echo "setup: ok"
