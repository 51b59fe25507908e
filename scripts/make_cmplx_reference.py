#!/usr/bin/python3
"""Writes tests/data/cmplx_reference.txt: points and 256-bit reference values of
the complex functions, for tests/numbers/test_cmplxaccuracy.cpp.

Needs mpmath (Debian: python3-mpmath). The test reads the data and needs no
Python; run this only to regenerate it:  /usr/bin/python3 scripts/make_cmplx_reference.py

Each line: name  a.re a.im  b.re b.im  want.re want.im   (b is 0 0 where unused)
Points are random, in every quadrant, with magnitudes from 1e-300 to 1e300,
kept only where the result is finite and away from the branch cuts; then a
list of special points.
"""
import os
import random

import mpmath
from mpmath import mp, mpc, mpf

mp.prec = 256
random.seed(20261224)

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "cmplx_reference.txt")
PER_FUNCTION = 400
NEAR_ONE = 100
LN10 = mpmath.log(10)

def log10(z):
    return mpmath.log(z) / LN10

UNARY = {
    "exp": mpmath.exp, "ln": mpmath.log, "log": log10, "sqrt": mpmath.sqrt,
    "sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan,
    "asin": mpmath.asin, "acos": mpmath.acos, "atan": mpmath.atan,
}
# The cuts: where the function jumps, as a test of a point z.
def near_log_cut(z):
    return z.real < 0 and abs(z.imag) < 1e-9 * abs(z.real)
def near_asin_cut(z):
    return abs(z.real) > 1 and abs(z.imag) < 1e-9 * abs(z.real)
def near_atan_cut(z):
    return abs(z.imag) > 1 and abs(z.real) < 1e-9 * abs(z.imag)
CUTS = {"ln": near_log_cut, "log": near_log_cut, "sqrt": near_log_cut,
        "asin": near_asin_cut, "acos": near_asin_cut, "atan": near_atan_cut}

def magnitude(lo=-300.0, hi=300.0):
    return 10.0 ** random.uniform(lo, hi)

def random_point():
    """Half by modulus and angle, half by two parts of independent size (so that
    points close to the axes, with parts of very different size, are common)."""
    if random.random() < 0.5:
        r = magnitude()
        t = random.uniform(-mpmath.pi, mpmath.pi)
        return complex(float(r * mpmath.cos(t)), float(r * mpmath.sin(t)))
    return complex(random.choice((-1, 1)) * magnitude(), random.choice((-1, 1)) * magnitude())

def precise(f, *args):
    """f at enough bits that cancellation inside mpmath's own formulas (which
    lose about as many bits as the operands' exponents span) cannot show, checked
    by a second evaluation with 128 bits more."""
    spread = max([abs(mpmath.mag(mpc(a))) for a in args if a != 0] + [0])
    bits = 256 + 4 * int(spread)
    with mpmath.workprec(bits):
        first = f(*[mpc(a.real, a.imag) for a in args])
    with mpmath.workprec(bits + 128):
        second = f(*[mpc(a.real, a.imag) for a in args])
    if abs(second) != 0 and abs(first - second) > abs(second) * mpf(2) ** -200:
        raise SystemExit("reference not settled for %r" % (args,))
    return second

def finite(w, low=mpf("1e-290"), high=mpf("1e300")):
    """A result that a double holds with all its digits."""
    return low < abs(w) and max(abs(w.real), abs(w.imag)) < high

def fmt(x):
    return repr(float(x))

def line(name, a, b, w):
    return " ".join([name, fmt(a.real), fmt(a.imag), fmt(b.real), fmt(b.imag),
                     fmt(w.real), fmt(w.imag)])

def unary_lines(name, f):
    out = []
    while len(out) < PER_FUNCTION:
        z = random_point()
        if z.real == 0 or z.imag == 0:
            continue
        if name in CUTS and CUTS[name](z):
            continue
        w = precise(f, z)
        if finite(w):
            out.append(line(name, z, 0j, w))
    return out

def exponent(lna, real):
    """An exponent b with |b ln a| at most 700, so that the power is finite and
    its conditioning (|b ln a| ulps) stays in bounds."""
    while True:
        m = 10.0 ** random.uniform(-6, 3)
        if real:
            b = complex(random.choice((-1, 1)) * m, 0.0)
        else:
            t = random.uniform(-mpmath.pi, mpmath.pi)
            b = complex(float(m * mpmath.cos(t)), float(m * mpmath.sin(t)))
        if abs(b) * abs(lna) <= 700:
            return b

def near_one_lines(name, f):
    """ln and log close to 1, where both parts of the result are small: (1 + d) e^(it)
    with |d| and |t| from 1e-16 to 1e-1."""
    out = []
    while len(out) < NEAR_ONE:
        d = random.choice((-1, 1)) * 10.0 ** random.uniform(-16, -1)
        t = random.choice((-1, 1)) * 10.0 ** random.uniform(-16, -1)
        z = complex(float((1 + d) * mpmath.cos(t)), float((1 + d) * mpmath.sin(t)))
        w = precise(f, z)
        if finite(w):
            out.append(line(name, z, 0j, w))
    return out

def power_lines(name):
    out = []
    while len(out) < PER_FUNCTION:
        a = random_point()
        if name == "powrc":
            a = complex(a.real, 0.0)  # a real base, either sign
        elif a.real == 0 or a.imag == 0 or near_log_cut(a):
            continue
        b = exponent(abs(mpmath.log(mpc(a.real, a.imag))), name == "powcr")
        # A negative real base takes the complex logarithm, ln|x| + pi i.
        w = precise(lambda u, v: mpmath.exp(v * mpmath.log(u)), a, b)
        if finite(w):
            out.append(line(name, a, b, w))
    return out

# name, a, b: the values that the formulas as first written got wrong, the
# edges the functions must keep, and points off the random ranges.
SPECIAL = [
    ("asin", 0, -1e8), ("asin", 1e10, -1e10), ("asin", -1e10, 1e10), ("asin", 0, 1e8),
    ("asin", -1e-300, 0), ("asin", 1e-300, 1e-300), ("asin", 1e-17, -1e-17), ("asin", 1e-8, 1e-8),
    ("asin", 0.5, 0), ("asin", 2, 1), ("asin", -2, -1), ("asin", 1e300, 1e300), ("asin", -1e308, 1e308),
    ("asin", 1.0000001, 1e-300), ("asin", 0.9999999, -1e-300), ("asin", 1, 1e-200), ("asin", 0.7, 1e-170),
    ("asin", 1e-5, 1e300), ("asin", 3, -4), ("asin", -3, 4), ("asin", 0.3, -0.2),
    ("acos", 0, -1e8), ("acos", 1e10, -1e10), ("acos", 0.9999999, 1e-9), ("acos", 1.0000001, -1e-9),
    ("acos", 0.5, 0), ("acos", -1e-300, 0), ("acos", 1e300, -1e300), ("acos", 3, -4), ("acos", -3, 4),
    ("tan", 1, 356), ("tan", 1, -356), ("tan", -2, 1e5), ("tan", 1e-8, 1e-8), ("tan", 1, 1),
    ("tan", 1.5707963267948966, 1e-10), ("tan", 3.141592653589793, 1e-12), ("tan", 0.1, 25),
    ("cos", 1, 710), ("cos", -1, -710), ("sin", 1, 710), ("sin", 2, -710.4), ("cos", 1e-8, 1e-8),
    ("sin", 0, 1e-8), ("sin", 1e-8, 1e-8), ("sin", 3.141592653589793, 1e-9), ("sin", 0, 1),
    ("cos", 1.5707963267948966, 1e-9), ("cos", 0, 1), ("sin", 1e-300, -1e-300),
    ("atan", 1e-8, 1e-8), ("atan", 1e-300, -1e-300), ("atan", 1, 0), ("atan", 0, 2), ("atan", 1e300, 1e-300),
    ("atan", 1e-9, 1.0000001), ("atan", -1e5, 1e-5),
    ("exp", 0, 3.141592653589793), ("exp", 709.9, 2.4), ("exp", -700, 1), ("exp", 1e-300, 1e300),
    ("ln", -1, 0), ("ln", 0, 1), ("ln", 0.99999999, 1.4142e-4), ("log", 1 - 2 ** -52, 1e-10), ("ln", 1e308, 1e308), ("ln", 0.6, 0.8), ("ln", 1e-300, -1e-320),
    ("log", -10, 0), ("log", 1e-300, 1e-300),
    ("sqrt", -4, 0), ("sqrt", 1e300, -1e300), ("sqrt", 1e-300, 1e-310), ("sqrt", -1e308, 1e-300),
    ("sqrt", 1e308, 1e308), ("sqrt", 5e-324, 5e-324), ("sqrt", 3, 4),
]

# Points on the cuts, with the side whose limit the calculator takes (the sign
# of a zero part is ignored): asin and acos beyond 1 from below and beyond -1
# from above, the logarithms and the root from above, atan from the right.
TINY = mpf(10) ** -1000
ON_CUT = [
    ("asin", 2, -1), ("asin", -2, 1), ("asin", 1e10, -1), ("asin", -1.5, 1), ("asin", 1e300, -1),
    ("acos", 2, -1), ("acos", -2, 1), ("acos", 1e300, -1), ("acos", -1e-300 - 1.0000001, 1),
    ("ln", -2, 1), ("ln", -1e300, 1), ("log", -10, 1), ("sqrt", -4, 1), ("sqrt", -1e300, 1),
    ("sqrt", -1e-300, 1),
]
ON_IMAGINARY_CUT = [("atan", 2), ("atan", -2), ("atan", 1e200), ("atan", -1.0000001)]

def special_lines():
    out = []
    for name, x, side in ON_CUT:
        f = UNARY[name]
        w = precise(lambda u: f(u + mpc(0, side) * TINY), complex(x, 0))
        out.append(line(name, complex(x, 0), 0j, w))
    for name, y in ON_IMAGINARY_CUT:
        f = UNARY[name]
        w = precise(lambda u: f(u + TINY), complex(0, y))
        out.append(line(name, complex(0, y), 0j, w))
    for name, re, im in SPECIAL:
        z = complex(re, im)
        if name in ("asin", "acos") and z.imag == 0 and abs(z.real) > 1:
            raise SystemExit("a point on the cut needs its convention: " + name)
        w = precise(UNARY[name], z)
        if not finite(w, mpf("1e-307"), mpf("1.7e308")):
            raise SystemExit("a special point without a finite result: " + name)
        out.append(line(name, z, 0j, w))
    # Powers: i^i, a cube root of -8, and large bases.
    for name, a, b in [("pow", 1j, 1j), ("powcr", complex(-8, 0), complex(1 / 3, 0)),
                       ("pow", complex(1e30, 1e30), complex(2.2, 0.1)),
                       ("powcr", complex(1e-300, 1e-300), complex(-1.01, 0)),
                       ("powrc", complex(2, 0), complex(0.5, 1)), ("powrc", complex(-2, 0), complex(1.5, -1))]:
        w = precise(lambda u, v: mpmath.exp(v * mpmath.log(u)), a, b)
        if not finite(w, mpf("1e-307"), mpf("1.7e308")):
            raise SystemExit("a special power without a finite result")
        out.append(line(name, a, b, w))
    return out

def main():
    lines = ["# Generated by scripts/make_cmplx_reference.py (mpmath %s, %d bits); do not edit."
             % (mpmath.__version__, mp.prec),
             "# name a.re a.im b.re b.im want.re want.im"]
    for name, f in UNARY.items():
        lines += unary_lines(name, f)
    for name in ("ln", "log"):
        lines += near_one_lines(name, UNARY[name])
    for name in ("pow", "powcr", "powrc"):
        lines += power_lines(name)
    lines += special_lines()
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("wrote %d points to %s" % (len(lines) - 2, os.path.normpath(OUT)))

main()
