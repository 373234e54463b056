#!/usr/bin/env bash
# Operating-system differences live only in src/platform, src/com and the settings window's Win32
# views (src/ui/win32): no other file of the driver, its tools (tools/) or its tests includes a
# system header or tests a system macro. Prints the offending lines and fails on any.
set -euo pipefail
cd "$(dirname "$0")/.."
headers='#[[:space:]]*include[[:space:]]*<(windows|winsock2?|ws2tcpip|winbase|winreg|objbase|oleauto|ole2|unistd|termios|fcntl|poll|dlfcn|pthread|netdb|pty|sys/[a-z_]+|arpa/[a-z]+|netinet/[a-z]+)\.h>'
macros='#[[:space:]]*(if|ifdef|ifndef|elif).*\b(_WIN32|_WIN64|WIN32|_WINDOWS|__linux__|__unix__|__APPLE__|__MINGW32__|_MSC_VER)\b'
# Test files named for one system (*_win32.cpp, *_posix.cpp) may compare with the system's own API.
files=$( { find src -type f \( -name '*.cpp' -o -name '*.h' \) -not -path 'src/platform/*' -not -path 'src/com/*' -not -path 'src/ui/win32/*';
           find tools -type f \( -name '*.cpp' -o -name '*.h' \);
           find tests -type f \( -name '*.cpp' -o -name '*.h' \) -not -name '*_win32.cpp' -not -name '*_posix.cpp' \
             -not -path '*/win32/*' -not -path '*/posix/*'; } )
hits=$(grep -nEH "$headers|$macros" $files || true)
if [ -n "$hits" ]; then
  echo "System headers or macros outside src/platform and src/com:"
  echo "$hits"
  exit 1
fi
echo "OS seam: no system header or macro outside src/platform and src/com"
