#pragma once
// The part of a node's state that the game's rules read or that shows where an entity stands:
// position, rotation, scale and visibility. Shared by the components that hold sprites.

namespace eng {
class ByteReader;
class ByteWriter;
class Node;
} // namespace eng

namespace ecs {

// A null node writes the state of a default node, so the record keeps its length.
void saveNode(eng::ByteWriter& out, const eng::Node* node);
// A null node reads and drops the record.
void restoreNode(eng::ByteReader& in, eng::Node* node);

} // namespace ecs
