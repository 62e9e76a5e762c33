#!/usr/bin/env python3
"""Finds dependency cycles between the program's files.

  check_cycles.py --includes ROOT DIR...   include cycles between the files in
                                           ROOT/DIR... (a header and the .cpp
                                           of the same name count as one file)
  check_cycles.py --objects LIB.a...       call cycles between the object files
                                           of static libraries (one object
                                           needs a symbol that another defines)

Both may be given at once. Prints every cycle found and exits with 1 if there
is one, 0 if there is none.
"""
import argparse
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def include_graph(root, dirs):
    """Maps 'dir/name' to the set of 'dir/name's its .h and .cpp include."""
    graph = {}
    for d in dirs:
        for entry in sorted(os.listdir(os.path.join(root, d))):
            stem, ext = os.path.splitext(entry)
            if ext not in ('.h', '.cpp'):
                continue
            node = f'{d}/{stem}'
            with open(os.path.join(root, d, entry), encoding='utf-8', errors='replace') as f:
                text = f.read()
            targets = graph.setdefault(node, set())
            for included in INCLUDE.findall(text):
                target = os.path.splitext(included)[0]
                if target != node:
                    targets.add(target)
    return graph


def object_graph(libraries):
    """Maps 'library(member)' to the set of members that define what it needs."""
    defined_in = {}
    needs = {}
    for library in libraries:
        name = os.path.basename(library)
        out = subprocess.run(['nm', '-A', '--defined-only', library], check=True,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            # "lib.a:member.o:0000000000000000 T symbol"
            where, _, rest = line.rpartition(':')
            parts = rest.split()
            if len(parts) != 3:
                continue
            kind, symbol = parts[1], parts[2]
            # Inline functions and template instances (weak, unique) are
            # defined in every object that uses them: they tie no two together.
            if kind in 'TDBRG' or kind in 'SC':
                member = where.split(':', 1)[1]
                defined_in.setdefault(symbol, set()).add(f'{name}({member})')
        out = subprocess.run(['nm', '-A', '--undefined-only', library], check=True,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            where, _, rest = line.rpartition(':')
            parts = rest.split()
            if not parts:
                continue
            member = where.split(':', 1)[1]
            needs.setdefault(f'{name}({member})', set()).add(parts[-1])
    graph = {}
    for node, symbols in needs.items():
        targets = graph.setdefault(node, set())
        for symbol in symbols:
            owners = defined_in.get(symbol, set())
            if len(owners) == 1:
                targets |= owners - {node}
    return graph, defined_in


def strongly_connected(graph):
    """Tarjan's algorithm, iterative: the components with more than one node."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    nodes = set(graph) | {t for ts in graph.values() for t in ts}
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def report(kind, graph, cycles):
    for component in cycles:
        members = set(component)
        print(f'{kind} cycle between {len(component)} files:')
        for node in component:
            for target in sorted(graph[node] & members):
                print(f'  {node} -> {target}')
    return len(cycles)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--includes', nargs='+', metavar=('ROOT', 'DIR'))
    parser.add_argument('--objects', nargs='+', metavar='LIB')
    args = parser.parse_args()
    if not args.includes and not args.objects:
        parser.error('nothing to check')
    failures = 0
    if args.includes:
        if len(args.includes) < 2:
            parser.error('--includes needs a root and at least one directory')
        graph = include_graph(args.includes[0], args.includes[1:])
        failures += report('include', graph, strongly_connected(graph))
        print(f'{len(graph)} files checked for include cycles')
    if args.objects:
        graph, _ = object_graph(args.objects)
        failures += report('call', graph, strongly_connected(graph))
        print(f'{len(graph)} object files checked for call cycles')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
