# SPDX-FileCopyrightText: 2026 Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by the scripts: package installation and the format check.

# Installs, with apt, every package named in the given lists that is not installed yet.
install_packages() {
    local wanted missing=()
    mapfile -t wanted < <(grep -hv '^\s*\(#\|$\)' "$@")
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages (run as root to install them): ${missing[*]}" >&2
        return 1
    fi
    # apt's own lines show what it fetches, unpacks and sets up: a fresh machine takes minutes.
    echo "== installing ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Fails when a tracked C++ file differs from what clang-format makes of it.
check_format() {
    git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror
}

# Builds the program in a configured build folder, makes its Debian package there with CPack and
# prints the package's path.
build_package() {
    local build=$1
    cmake --build "$build" --parallel "$(nproc)" --target orvane orvane_manual \
        orvane_debian_changelog orvane_changelog >&2
    rm -f "$build"/orvane_*.deb
    cpack -G DEB -B "$build" --config "$build/CPackConfig.cmake" >&2
    ls "$build"/orvane_*.deb
}
