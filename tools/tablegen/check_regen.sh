#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Regenerate the glyph-font and Chinese-system tables and compare them with
# tables/.  Exit 0: equal; 77: reference data absent (skip); other: differs.
# Arguments are passed on (--reference DIR, --tables DIR).
exec /usr/bin/python3 "$(dirname "$0")/check_regen.py" "$@"
