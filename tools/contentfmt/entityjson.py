"""The layout the content generators write: JSON with one entity per line where an entity has
no children, so a diff of generated content shows the entities that changed. Standard library
only."""
import json


def dump(value, indent=0):
    pad = "  " * indent
    if isinstance(value, dict) and "children" in value:
        items = []
        for k, v in value.items():
            if k == "children":
                inner = ",\n".join(dump(c, indent + 2) for c in v)
                items.append('{}  "children": [\n{}\n{}  ]'.format(pad, inner, pad))
            else:
                items.append("{}  {}: {}".format(pad, json.dumps(k), json.dumps(v)))
        return "{}{{\n{}\n{}}}".format(pad, ",\n".join(items), pad)
    return pad + json.dumps(value)
