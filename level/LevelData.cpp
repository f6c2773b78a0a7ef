#include "level/LevelData.h"

#include <utility>

void LevelData::InitializeGrid() {
  // A missing grid is an empty one: every new cell then finds no old cell and starts fresh.
  std::vector<std::vector<TerrainData>> old = std::move(terrainGrid);
  terrainGrid.clear();
  if (rows <= 0) return;

  const int oldRows = static_cast<int>(old.size());
  const int newColumns = columns > 0 ? columns : 0;
  terrainGrid.resize(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    auto& cells = terrainGrid[static_cast<size_t>(row)];
    cells.resize(static_cast<size_t>(newColumns));
    const int oldRow = oldRows - rows + row;  // bottom rows line up
    for (int column = 0; column < newColumns; ++column) {
      TerrainData& cell = cells[static_cast<size_t>(column)];
      if (oldRow >= 0) {
        auto& oldCells = old[static_cast<size_t>(oldRow)];
        if (column < static_cast<int>(oldCells.size())) cell = std::move(oldCells[static_cast<size_t>(column)]);
      }
      cell.RowIndex = row;
      cell.ColumnIndex = column;
    }
  }
}
