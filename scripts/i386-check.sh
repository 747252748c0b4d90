#!/usr/bin/env bash
# scripts/i386-check.sh: exits 0 when this machine runs 32-bit x86 programs,
# 1 when it does not. Some kernels of this project's machines have ia32
# emulation off (a 32-bit ELF fails with ENOEXEC), others run it; only where
# it runs can Wine's i386 loader start the i686 release.
#
# The probe is a program of our own: three instructions, assembled and linked
# for i386 with binutils, static, calling exit(0) through int 0x80.
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/probe.s" <<'ASM'
.globl _start
_start:
  movl $1, %eax
  xorl %ebx, %ebx
  int $0x80
ASM
as --32 "$dir/probe.s" -o "$dir/probe.o" 2>/dev/null &&
  ld -m elf_i386 -static "$dir/probe.o" -o "$dir/probe" 2>/dev/null &&
  "$dir/probe" 2>/dev/null
