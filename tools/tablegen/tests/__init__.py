# SPDX-License-Identifier: Apache-2.0
# Lets the tests run both as a package (unittest discover -t tools/tablegen)
# and as plain modules (unittest discover -s tools/tablegen/tests).
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
for path in (HERE, os.path.dirname(HERE)):
    if path not in sys.path:
        sys.path.insert(0, path)
