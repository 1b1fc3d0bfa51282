#!/usr/bin/env bash
# Runs a command with every 32-bit program going through the user-mode
# emulator qemu-i386, as on a kernel that runs no 32-bit programs, where the
# kernel does run them: a user namespace gets a binfmt_misc of its own
# (Linux 6.7 and later), so the machine's own registrations stay untouched.
#   tools/emulated/emulated.sh scripts/test.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENTS...]" >&2; exit 2; }
# Installed out here: apt needs the real root, not the namespace's.
"$top/scripts/setup.sh"
source "$top/scripts/setup.sh"
installa_qemu
exec unshare --user --map-root-user --mount --propagation private bash -c '
  set -euo pipefail
  # A binfmt_misc of the namespace, even where the machine has mounted its own.
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc ||
    { echo "This kernel gives a user namespace no binfmt_misc of its own." >&2; exit 1; }
  source "$1/scripts/setup.sh"
  registra_i386
  shift
  exec "$@"
' _ "$top" "$@"
