# SPDX-FileCopyrightText: 2026 Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by CPack on the files it is about to package, after it has stripped them: the program also
# loses the compiler's notes (.comment, .note), as Debian's dh_strip removes them.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND objcopy --remove-section=.comment --remove-section=.note "${program}"
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
