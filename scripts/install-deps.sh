#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Idempotent: packages already present are left alone and apt is not asked at all.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libxlsxwriter-dev libzip-dev libcurl4-openssl-dev zlib1g-dev
  fonts-nanum fontconfig python3-fonttools
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils xvfb
  qt6-translations-l10n
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The server package enables its system service, which would listen on port
# 3050 from the next boot on: the program never uses it (tests run their own
# server on loopback with their own configuration), so it stays disabled.
# Asked every time, so a machine set up before is mended too; sudo only when
# there is something to change. Without systemd, the boot links of the init
# script are turned off instead.
keep_system_server_off() {
  if command -v systemctl >/dev/null 2>&1; then
    case "$(systemctl is-enabled firebird3.0.service 2>/dev/null || true)" in
      enabled|enabled-runtime|alias)
        $SUDO systemctl disable --quiet firebird3.0.service ||
          echo "warning: firebird3.0.service could not be disabled" >&2 ;;
    esac
  elif [ -e /etc/init.d/firebird3.0 ] && command -v update-rc.d >/dev/null 2>&1 &&
       ls /etc/rc[2-5].d/S*firebird3.0 >/dev/null 2>&1; then
    $SUDO update-rc.d firebird3.0 disable >/dev/null ||
      echo "warning: the firebird3.0 init script could not be disabled" >&2
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  keep_system_server_off
  exit 0
fi
# sudo drops the caller's environment, so the setting goes on the command
# itself: no package may stop the install with a question.
apt_get() { $SUDO env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }
echo "Installing: ${missing[*]}"
apt_get update -qq
# The server package would otherwise start a system service we never use:
# tests run their own server on loopback with their own configuration.
if [ -d /usr/sbin ] && [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod +x /usr/sbin/policy-rc.d
  trap '$SUDO rm -f /usr/sbin/policy-rc.d' EXIT
fi
apt_get install -y -qq --no-install-recommends "${missing[@]}"
keep_system_server_off
