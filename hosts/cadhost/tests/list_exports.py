#!/usr/bin/env python3
"""Lists every flat export (QN_EXPORT) of the deliverables' public headers as a C table for
the host that calls each of them: its library, its name, and for each integer argument
register or stack slot the kind of handle it takes (0 for anything else).

Usage: list_exports.py OUTPUT.h HEADER=LIBRARY ..."""
import re
import sys

# Handle types a host can be given and then see freed, by the kind the host issues.
HANDLE_KINDS = {
    'DBDATA': 'QN_HANDLE_TABLE',
    'DBDATA*': 'QN_HANDLE_TABLE_VAR',
    'DBFIELD': 'QN_HANDLE_FIELD',
    'DBRELATE': 'QN_HANDLE_RELATION',
    'DcView*': 'QN_HANDLE_VIEW',
    'DcQuickView*': 'QN_HANDLE_QUICK_VIEW',
}
# Handles passed as plain pointers, known by the argument's name.
NAMED_HANDLE_KINDS = {
    ('void*', 'Dbc'): 'QN_HANDLE_CONNECTOR',
}
FLOATING = {'double', 'float'}
MAX_INTEGER_SLOTS = 12


def declarations(text):
    """The text of each QN_EXPORT declaration, comments removed, up to its ';'."""
    text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)
    text = re.sub(r'//[^\n]*', ' ', text)
    for m in re.finditer(r'\bQN_EXPORT\b', text):
        depth, j = 0, m.end()
        while not (text[j] == ';' and depth == 0):
            depth += {'(': 1, ')': -1}.get(text[j], 0)
            j += 1
        yield ' '.join(text[m.end():j].split())


def split_params(params):
    out, depth, cur = [], 0, ''
    for c in params:
        if c == ',' and depth == 0:
            out.append(cur.strip())
            cur = ''
            continue
        depth += {'(': 1, ')': -1}.get(c, 0)
        cur += c
    if cur.strip():
        out.append(cur.strip())
    return [] if out == ['void'] else out


def param_type(param):
    """The type of one parameter without qualifiers, '*' kept, and its name: ('DBDATA*', 'table')."""
    if '(' in param:
        return 'function', ''
    words = param.replace('*', ' * ').split()
    words = [w for w in words if w not in ('const', 'struct', 'volatile')]
    name = ''
    if len(words) > 1 and words[-1] != '*':
        name = words[-1]
        words = words[:-1]
    return ''.join(words), name


def entries(header, library):
    with open(header, encoding='utf-8') as f:
        text = f.read()
    for decl in declarations(text):
        head, _, rest = decl.partition('(')
        name = head.split()[-1].lstrip('*')
        params = split_params(rest[:rest.rindex(')')])
        slots = []
        for p in params:
            t, param_name = param_type(p)
            if t in FLOATING:
                continue  # passed in a vector register, not an integer slot
            slots.append(HANDLE_KINDS.get(t) or NAMED_HANDLE_KINDS.get((t, param_name), '0'))
        if len(slots) > MAX_INTEGER_SLOTS:
            sys.exit('%s: %s takes more than %d integer arguments' % (header, name, MAX_INTEGER_SLOTS))
        yield library, name, slots


def main():
    output, pairs = sys.argv[1], sys.argv[2:]
    lines = ['/* Made at build time by list_exports.py from the public headers: do not edit. */',
             'static const qn_export_entry kExports[] = {']
    count = 0
    for pair in pairs:
        header, library = pair.split('=')
        for lib, name, slots in entries(header, library):
            lines.append('  {"%s", "%s", {%s}},' % (lib, name, ', '.join(slots) or '0'))
            count += 1
    lines += ['};', '']
    if count == 0:
        sys.exit('no exports found')
    with open(output, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


if __name__ == '__main__':
    main()
