// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core

// The three picture fits with their labels and descriptions.
QtObject {
    function options() {
        return [
            { value: "fit", label: L10n.text("Fit", "Ajusté"),
              subtitle: L10n.text("Show the whole image, with black bars if needed (recommended).",
                                  "Affiche toute l’image, avec des bandes noires si nécessaire (recommandé).") },
            { value: "zoom", label: L10n.text("Zoom", "Zoom"),
              subtitle: L10n.text("Fill the screen by cropping the image when aspect ratios differ.",
                                  "Remplit l’écran en rognant l’image quand les ratios diffèrent.") },
            { value: "stretch", label: L10n.text("Stretch", "Étiré"),
              subtitle: L10n.text("Stretch the image to fill the screen, distorting the aspect ratio.",
                                  "Étire l’image pour remplir l’écran, en déformant le ratio.") }
        ]
    }
    function label(value) {
        const all = options()
        for (let i = 0; i < all.length; ++i) {
            if (all[i].value === value)
                return all[i].label
        }
        return all[0].label
    }
}
