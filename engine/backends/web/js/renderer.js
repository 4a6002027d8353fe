// The JavaScript half of the web backend's renderer (web/WebRenderer.h),
// linked into the module's JavaScript with --pre-js: WebGL on
// Module.canvas, textures by the ids the C++ half hands out, labels drawn
// with the canvas's own text calls.
//
// The canvas's backing store follows its size on the page times the
// display's own pixel ratio (2.625, 3, ... as the phone has it), so the game
// is drawn sharp at any size, within a bound of kMaxBackingPixels: 3 times
// the design size each way (2304 x 3072, 7.1 million pixels, 27 MB for the
// colour buffer), beyond which the ratio is lowered and the browser scales
// the picture up.
Module.gfGl = (function () {
    const vertexShader =
        "attribute vec2 aPos; attribute vec2 aUv; attribute vec4 aColour; uniform vec2 uSize;" +
        "varying vec2 vUv; varying vec4 vColour;" +
        "void main() { gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);" +
        " vUv = aUv; vColour = aColour; }";
    const fragmentShader =
        "precision mediump float; uniform sampler2D uTexture; varying vec2 vUv; varying vec4 vColour;" +
        "void main() { gl_FragColor = texture2D(uTexture, vUv) * vColour; }";
    const font = '"DejaVu Sans", Verdana, "Segoe UI", Arial, sans-serif';
    const kMaxBackingPixels = 2304 * 3072;

    let canvas = null;
    let gl = null;
    let lost = false;
    let program = null;
    let buffer = null;
    let white = null;
    let sizeUniform = null;
    let bufferBytes = 0;
    const textures = new Map();
    let measure = null;
    let listening = false;

    function onLost(event) {
        // Without this the browser never gives the context back.
        event.preventDefault();
        lost = true;
        textures.clear();
        program = buffer = white = null;
        Module.ccall("gf_web_gl_lost", null, [], []);
    }
    function onRestored() {
        lost = false;
        if (setUp()) {
            Module.ccall("gf_web_gl_restored", null, [], []);
        }
    }

    function compile(type, source) {
        const s = gl.createShader(type);
        gl.shaderSource(s, source);
        gl.compileShader(s);
        return s;
    }

    // Program, vertex buffer and the white texture of untextured quads.
    function setUp() {
        program = gl.createProgram();
        gl.attachShader(program, compile(gl.VERTEX_SHADER, vertexShader));
        gl.attachShader(program, compile(gl.FRAGMENT_SHADER, fragmentShader));
        gl.bindAttribLocation(program, 0, "aPos");
        gl.bindAttribLocation(program, 1, "aUv");
        gl.bindAttribLocation(program, 2, "aColour");
        gl.linkProgram(program);
        if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
            if (!gl.isContextLost()) {
                console.warn("glimmerfall: WebGL cannot draw: " + gl.getProgramInfoLog(program));
            }
            return false;
        }
        gl.useProgram(program);
        sizeUniform = gl.getUniformLocation(program, "uSize");
        gl.uniform1i(gl.getUniformLocation(program, "uTexture"), 0);
        buffer = gl.createBuffer();
        bufferBytes = 0;
        gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
        gl.enableVertexAttribArray(0);
        gl.enableVertexAttribArray(1);
        gl.enableVertexAttribArray(2);
        gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 20, 0);
        gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 20, 8);
        gl.vertexAttribPointer(2, 4, gl.UNSIGNED_BYTE, true, 20, 16);
        gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
        // Pixels arrive with straight alpha and are blended so.
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
        gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
        white = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, white);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array([255, 255, 255, 255]));
        return true;
    }

    function newTexture(id) {
        const t = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, t);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        const old = textures.get(id);
        if (old) {
            gl.deleteTexture(old);
        }
        textures.set(id, t);
        return t;
    }

    function context2d() {
        if (!measure) {
            measure = document.createElement("canvas").getContext("2d");
        }
        return measure;
    }

    const api = {
        start() {
            canvas = Module.canvas;
            if (!canvas || typeof canvas.getContext !== "function") {
                return false;
            }
            const options = { alpha: false, antialias: false, depth: false, stencil: false,
                              premultipliedAlpha: false, preserveDrawingBuffer: false };
            gl = canvas.getContext("webgl", options) || canvas.getContext("experimental-webgl", options);
            if (!gl) {
                return false;
            }
            if (!listening) {
                listening = true;
                canvas.addEventListener("webglcontextlost", onLost, false);
                canvas.addEventListener("webglcontextrestored", onRestored, false);
            }
            lost = gl.isContextLost();
            return lost || setUp();
        },
        stop() {
            if (canvas && listening) {
                canvas.removeEventListener("webglcontextlost", onLost, false);
                canvas.removeEventListener("webglcontextrestored", onRestored, false);
                listening = false;
            }
            if (gl && !lost) {
                textures.forEach(function (t) { gl.deleteTexture(t); });
            }
            textures.clear();
            gl = null;
        },
        // The backing store sized to the canvas on the page; [width, height].
        output() {
            if (!canvas) {
                return [0, 0];
            }
            const cssWidth = canvas.clientWidth, cssHeight = canvas.clientHeight;
            if (cssWidth > 0 && cssHeight > 0) {
                const ratio = Math.min(window.devicePixelRatio || 1, Math.sqrt(kMaxBackingPixels / (cssWidth * cssHeight)));
                const w = Math.max(1, Math.round(cssWidth * ratio));
                const h = Math.max(1, Math.round(cssHeight * ratio));
                if (canvas.width !== w || canvas.height !== h) {
                    canvas.width = w;
                    canvas.height = h;
                }
            }
            return [canvas.width, canvas.height];
        },
        texture(id, w, h, rgba) {
            if (!gl || lost) {
                return false;
            }
            newTexture(id);
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
            return true;
        },
        // Decoded by the browser; drawn as nothing until its pixels are in.
        texturePng(id, bytes) {
            if (!gl || lost) {
                return;
            }
            const t = newTexture(id);
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
            const blob = new Blob([bytes], { type: "image/png" });
            createImageBitmap(blob, { premultiplyAlpha: "none", colorSpaceConversion: "none" }).then(function (image) {
                if (textures.get(id) === t && !lost) {
                    gl.bindTexture(gl.TEXTURE_2D, t);
                    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, image);
                }
                image.close();
            }, function () {
                if (textures.get(id) === t) {
                    Module.ccall("gf_web_gl_decode_failed", null, ["number"], [id]);
                }
            });
        },
        destroy(id) {
            const t = textures.get(id);
            if (t) {
                if (gl && !lost) {
                    gl.deleteTexture(t);
                }
                textures.delete(id);
            }
        },
        textWidth(text, points) {
            const c = context2d();
            c.font = points + "px " + font;
            return Math.ceil(c.measureText(text).width);
        },
        lineHeight(points) {
            return Math.round(points * 1.2);
        },
        label(id, plate, w, h, lines, points, pad, lineHeight, ink) {
            if (!gl || lost) {
                return false;
            }
            const c = document.createElement("canvas");
            c.width = w;
            c.height = h;
            const g = c.getContext("2d");
            g.putImageData(new ImageData(new Uint8ClampedArray(plate), w, h), 0, 0);
            g.font = points + "px " + font;
            g.fillStyle = ink;
            g.textAlign = "center";
            g.textBaseline = "middle";
            for (let i = 0; i < lines.length; i++) {
                g.fillText(lines[i], w / 2, pad / 2 + lineHeight * i + lineHeight / 2);
            }
            newTexture(id);
            gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
            gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, c);
            return true;
        },
        draw(r, g, b, vertices, vertexCount, calls, callCount) {
            if (!gl || lost || !program) {
                return;
            }
            gl.viewport(0, 0, canvas.width, canvas.height);
            gl.disable(gl.BLEND);
            gl.clearColor(r / 255, g / 255, b / 255, 1);
            gl.clear(gl.COLOR_BUFFER_BIT);
            gl.uniform2f(sizeUniform, canvas.width, canvas.height);
            gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
            if (vertices.length > bufferBytes) {
                bufferBytes = Math.max(vertices.length, bufferBytes * 2);
                gl.bufferData(gl.ARRAY_BUFFER, bufferBytes, gl.DYNAMIC_DRAW);
            }
            gl.bufferSubData(gl.ARRAY_BUFFER, 0, vertices);
            let blend = -1;
            for (let i = 0; i < callCount; i++) {
                const texture = calls[i * 4], mode = calls[i * 4 + 1];
                const t = texture === 0 ? white : textures.get(texture);
                if (!t) {
                    continue;
                }
                if (mode !== blend) {
                    blend = mode;
                    if (mode === 0) {
                        gl.disable(gl.BLEND);
                    } else {
                        gl.enable(gl.BLEND);
                        if (mode === 2) {
                            gl.blendFunc(gl.SRC_ALPHA, gl.ONE);
                        } else {
                            gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
                        }
                    }
                }
                gl.bindTexture(gl.TEXTURE_2D, t);
                gl.drawArrays(gl.TRIANGLES, calls[i * 4 + 2], calls[i * 4 + 3]);
            }
        },
        // For tests: the context, to lose and restore it (WEBGL_lose_context)
        // or read what was drawn.
        context() { return gl; },
    };
    return api;
})();
