#!/usr/bin/env python3
"""A late echo on a pseudo-terminal, the peer of the serial port tests (serial_port_test.cpp):
prints the path of the terminal's device side, then sends back whatever it receives 100 ms after
it came, so that the answer surely arrives while the test's port is already waiting for it.
Runs until it is stopped with a signal."""
import os
import sys
import time
import tty

master, device = os.openpty()
tty.setraw(master)
tty.setraw(device)  # kept open, so that the master never sees the line hang up between openings
print(os.ttyname(device), flush=True)
while True:
    data = os.read(master, 256)
    time.sleep(0.1)
    os.write(master, data)
