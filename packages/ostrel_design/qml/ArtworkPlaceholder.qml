import QtQuick
import Ostrel.Design

// What artwork shows until its image arrives: a dark diagonal gradient.
GradientBox {
    gradients: Backdrops.artworkPlaceholderGradients()
}
